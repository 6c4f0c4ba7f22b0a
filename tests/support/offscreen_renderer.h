#pragma once
// Tests that draw the engine's frames: an offscreen window, the game's renderer on it and a main camera
// at the origin looking ahead.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "support/engine_fixture.h"
#include "support/offscreen_video.h"
#include "support/skip_without_gl.h"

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

// An engine test that draws with the game's renderer on an offscreen `width` x `height` screen. Without GL
// its SetUp skips (under CI: fails), so a derived SetUp calls it first and goes on only when `Opened()`.
class OffscreenRenderTest : public kr::testing::EngineTest {
protected:
    OffscreenRenderTest(int width, int height) : width_(width), height_(height) {}

    void SetUp() override {
        if (const std::string skip = OpenOffscreenRenderer(video_, renderer_, log, engine, width_, height_);
            !skip.empty())
            KR_SKIP_WITHOUT_GL(skip);
    }
    bool Opened() const { return renderer_ != nullptr; }

    // Draws a frame and returns the colour `dx` pixels right of the screen's centre.
    std::array<uint8_t, 3> CentrePixel(int dx = 0) {
        renderer_->Render(engine);
        const std::vector<uint8_t> rgba = ReadFramebuffer(width_, height_);
        const uint8_t* c = &rgba[(static_cast<size_t>(height_ / 2) * width_ + width_ / 2 + dx) * 4];
        return {c[0], c[1], c[2]};
    }

    SdlVideo video_;
    std::unique_ptr<GlRenderer> renderer_;

private:
    int width_, height_;
};

}  // namespace kr::test
