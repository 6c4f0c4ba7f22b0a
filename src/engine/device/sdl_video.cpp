#include "engine/device/sdl_video.h"

#include <GLES3/gl3.h>

#include <cstdlib>

namespace kr {

namespace {
#ifdef __EMSCRIPTEN__
constexpr bool kWindowDepth = true;
#else
constexpr bool kWindowDepth = false;
#endif
}  // namespace

SdlVideo::~SdlVideo() { Close(); }

void SdlVideo::Close() {
    if (context_) {
        if (framebuffer_) {
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteRenderbuffers(1, &colour_);
            glDeleteRenderbuffers(1, &depth_);
            framebuffer_ = colour_ = depth_ = 0;
        }
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

bool SdlVideo::Open(const VideoOptions& options, std::string* error) {
    options_ = options;
    // The offscreen driver is chosen for this process only when asked for; otherwise SDL picks (X11,
    // Wayland) and SDL_VIDEODRIVER may still say otherwise.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#if defined(__linux__) && !defined(__ANDROID__)
    // On a desktop without a display there is nothing to try: say so before SDL's probes print theirs.
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!options.offscreen && !chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        *error =
            "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); --screenshot renders "
            "without one";
        return false;
    }
    // With only an X display, Wayland is not probed (its library complains on stderr when it finds none).
    if (!options.offscreen && !chosen && !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // The video subsystem and the GL driver, once up, stay up for the rest of the process: SDL would unload
    // the driver with the last window, and loading Mesa again is slow and strands the driver's own
    // bookkeeping (which leak checkers then report).
    static bool videoUp = false;
    if (!videoUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("no display to open a window on (") + SDL_GetError() +
                 "); --screenshot renders without one";
        return false;
    }
    // The profile is asked for before the driver loads: on X11 it decides between GLX and EGL.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The desktop window has no depth buffer: the world is drawn into its own buffer and stretched onto
    // the screen, which a software rasterizer does by its faster path for rectangles only where the
    // screen has no depth. Offscreen (the screenshots) and in a browser the world is drawn straight on.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kWindowDepth || options.offscreen ? 24 : 0);
    if (!videoUp && SDL_GL_LoadLibrary(nullptr) != 0) {
        *error = std::string("no OpenGL ES driver (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    videoUp = true;
    // Without a display SDL falls back on a driver that shows nothing; a window there would be a game
    // nobody can see, so that counts as no display unless SDL_VIDEODRIVER asked for it.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options.offscreen && (driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        *error = "no display to open a window on (SDL found only its \"" + driver +
                 "\" driver); --screenshot renders without one";
        Close();
        return false;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen && !options.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!window_) {
        *error =
            std::string(options.offscreen ? "no offscreen OpenGL ES surface (" : "cannot open a window (") +
            SDL_GetError() + ")";
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        *error = std::string("no OpenGL ES 3.0 context (") + SDL_GetError() + ")";
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Vertical sync where the driver offers it; the loop's clock copes either way.
    if (!options.offscreen) SDL_GL_SetSwapInterval(1);
    if (options.offscreen && !CreateOffscreenTarget(error)) {
        Close();
        return false;
    }
    return true;
}

bool SdlVideo::CreateOffscreenTarget(std::string* error) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (options_.width > largest || options_.height > largest) {
        *error = "the GL driver draws at most " + std::to_string(largest) + "x" + std::to_string(largest) +
                 " pixels";
        return false;
    }
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, options_.width, options_.height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, options_.width, options_.height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        *error = "cannot make an offscreen framebuffer of " + std::to_string(options_.width) + "x" +
                 std::to_string(options_.height) + " pixels";
        return false;
    }
    return true;
}

void SdlVideo::DrawableSize(int* width, int* height) const {
    if (options_.offscreen) {
        *width = options_.width;
        *height = options_.height;
        return;
    }
    SDL_GL_GetDrawableSize(window_, width, height);
}

void SdlVideo::WindowSize(int* width, int* height) const {
    if (options_.offscreen) return DrawableSize(width, height);
    SDL_GetWindowSize(window_, width, height);
}

void SdlVideo::Present() {
    if (options_.offscreen)
        glFinish();
    else
        SDL_GL_SwapWindow(window_);
}

}  // namespace kr
