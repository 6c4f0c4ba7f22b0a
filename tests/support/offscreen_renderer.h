#pragma once
// Tests that draw the engine's frames: an offscreen window, the game's renderer on it and a main camera
// at the origin looking ahead.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/gl_renderer.h"
#include "support/offscreen_video.h"

namespace kr::test {

// Empty when `renderer` is ready to draw `engine` on a `width` x `height` screen; otherwise the reason to
// skip the test.
inline std::string OpenOffscreenRenderer(SdlVideo& video, std::unique_ptr<GlRenderer>& renderer, Log& log,
                                         Engine& engine, int width, int height) {
    if (std::string skip = OpenOffscreenVideo(video, width, height); !skip.empty()) return skip;
    renderer = std::make_unique<GlRenderer>(log);
    renderer->Init("");
    engine.screen().width = width;
    engine.screen().height = height;
    GameObject& camera = engine.CreateObject("Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    return {};
}

}  // namespace kr::test
