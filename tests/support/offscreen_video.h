#pragma once
// Tests that draw open the window offscreen (SDL's offscreen video driver, the dummy audio driver). A
// machine that cannot make an OpenGL ES context skips them rather than failing them.
#include <SDL.h>

#include <string>

#include "engine/device/sdl_video.h"

namespace kr::test {

// Empty when the video is open; otherwise the reason to skip the test.
inline std::string OpenOffscreenVideo(SdlVideo& video, int width, int height) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::string error;
    if (video.Open({width, height, false, true, "test"}, &error)) return {};
    return "no OpenGL ES context can be made on this machine: " + error;
}

}  // namespace kr::test
