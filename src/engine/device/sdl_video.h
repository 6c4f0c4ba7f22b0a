#pragma once
// The SDL window and its OpenGL ES 3.0 context. On screen: a resizable, high-DPI-aware window. Offscreen
// (screenshots, render tests): SDL's offscreen video driver, which needs no display and makes its
// context through EGL, drawn into a framebuffer of our own so the size is exact.
#include <SDL2/SDL.h>

#include <string>

namespace kr {

struct VideoOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool offscreen = false;
    std::string title = "Kennel Run";
};

class SdlVideo {
public:
    SdlVideo() = default;
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    // Opens the window (or the offscreen surface) and makes its context current. False with one line in
    // `error` (no display, no GL ES 3.0) and nothing left open.
    bool Open(const VideoOptions& options, std::string* error);
    // The size drawn at, in pixels (larger than the window's on a high-DPI screen).
    void DrawableSize(int* width, int* height) const;
    // The window's size in its own units, the ones mouse positions come in.
    void WindowSize(int* width, int* height) const;
    // Shows the frame (on screen); offscreen it only finishes drawing.
    void Present();
    bool offscreen() const { return options_.offscreen; }
    SDL_Window* window() const { return window_; }

private:
    bool CreateOffscreenTarget(std::string* error);
    void Close();

    VideoOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
};

}  // namespace kr
