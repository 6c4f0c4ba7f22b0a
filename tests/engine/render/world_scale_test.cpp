// The world drawn at a share of the screen's resolution: at 1 the frame is the very same as a renderer
// never told a scale draws; below it the world comes out softened but in its place, while the UI drawn on
// top keeps every pixel it has at full resolution; under an opaque full-screen layer nothing is scaled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/offscreen_renderer.h"
#include "support/skip_without_gl.h"

namespace kr {
namespace {

constexpr int kWidth = 320, kHeight = 180;

class WorldScale : public test::OffscreenRenderTest {
protected:
    WorldScale() : OffscreenRenderTest(kWidth, kHeight) {}

    void SetUp() override {
        OffscreenRenderTest::SetUp();
        if (!Opened()) return;
        // A canvas with a thin crisp bar near the top left.
        GameObject& root = engine.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        root.AddComponent<RectTransform>().Stretch();
        GameObject& bar = engine.CreateObject("Bar", &root);
        RectTransform& rt = bar.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.25f, 0.8f};
        rt.sizeDelta = {244, 12};  // 61x3 pixels: the canvas is laid out for 1280x720
        bar.AddComponent<Image>().color = {0.1f, 0.9f, 0.2f, 1};
        // A red box with a hard vertical edge down the middle of the picture.
        GameObject& box = engine.CreateObject("Box");
        box.transform().SetLocalPosition({-2.5f, 0, 6});
        box.transform().SetLocalScale({5, 20, 1});
        auto& mesh = box.AddComponent<MeshRenderer>();
        mesh.unlit = true;
        mesh.sharedMaterial()->color = {0.9f, 0.1f, 0.1f, 1};
    }

    std::vector<uint8_t> Draw(float scale) {
        renderer_->SetWorldScale(scale);
        renderer_->Render(engine);
        return ReadFramebuffer(kWidth, kHeight);
    }

    // Pixels whose colour lies strictly between two neighbours across a row: the softness of edges.
    static int Blends(const std::vector<uint8_t>& rgba) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 1; x + 1 < kWidth; ++x) {
                const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
                const int l = rgba[i - 4], c = rgba[i], r = rgba[i + 4];
                if ((l < c && c < r) || (l > c && c > r)) ++n;
            }
        return n;
    }
};

TEST_F(WorldScale, AtFullScaleTheFrameIsTheOneAlwaysDrawn) {
    renderer_->Render(engine);
    const std::vector<uint8_t> never = ReadFramebuffer(kWidth, kHeight);
    Draw(0.6f);
    EXPECT_EQ(Draw(1), never);
    EXPECT_FLOAT_EQ(renderer_->worldScaleDrawn(), 1);
    // A scale that rounds to the screen's own size draws straight onto it too.
    EXPECT_EQ(Draw(0.999f), never);
    EXPECT_FLOAT_EQ(renderer_->worldScaleDrawn(), 1);
    // Drawn smaller, the world's stretch onto the screen is one draw call more, counted with the rest.
    const size_t straight = renderer_->drawCalls();
    Draw(0.6f);
    EXPECT_EQ(renderer_->drawCalls(), straight + 1);
}

TEST_F(WorldScale, BelowFullScaleTheWorldIsSoftenedInPlaceAndTheUiStaysSharp) {
    const std::vector<uint8_t> full = Draw(1);
    const std::vector<uint8_t> half = Draw(0.5f);
    EXPECT_FLOAT_EQ(renderer_->worldScaleDrawn(), 0.5f);
    EXPECT_GT(Blends(half), Blends(full)) << "the stretched world's edges are soft";
    long difference = 0;
    for (size_t i = 0; i < full.size(); ++i) difference += std::abs(full[i] - half[i]);
    EXPECT_LT(difference / static_cast<double>(full.size()), 4.0) << "the same picture, only softer";
    // The bar (61x3 pixels at a quarter of the width, a fifth from the top) is drawn at full resolution.
    const int x0 = kWidth / 4 - 30, y0 = kHeight / 5 - 1;  // rows from the top; the canvas's y goes up
    const size_t middle = (static_cast<size_t>(y0 + 1) * kWidth + kWidth / 4) * 4;
    ASSERT_GT(half[middle + 1], 200) << "the bar is green";
    ASSERT_LT(half[middle], 50);
    for (int y = y0; y < y0 + 3; ++y)
        for (int x = x0; x < x0 + 61; ++x)
            for (int c = 0; c < 4; ++c) {
                const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4 + c;
                ASSERT_EQ(half[i], full[i]) << "UI pixel " << x << "," << y;
            }
}

TEST_F(WorldScale, UnderAnOpaqueFullScreenLayerNothingIsScaled) {
    GameObject& cover = engine.CreateObject("Cover", engine.FindByName("Canvas"));
    cover.AddComponent<RectTransform>().Stretch();
    cover.AddComponent<Image>().color = {0.2f, 0.2f, 0.3f, 1};
    const std::vector<uint8_t> full = Draw(1);
    EXPECT_EQ(Draw(0.5f), full);
    EXPECT_FLOAT_EQ(renderer_->worldScaleDrawn(), 1);
}

// A modal panel's dim over a smaller world is not blended over the screen again: it darkens the world as
// it is stretched and the UI drawn before it. What comes out is the dimmed picture all the same, and what
// is drawn after the dim keeps its own colours.
TEST_F(WorldScale, AScreenWideShadeDarkensWhatIsUnderItAndNothingAbove) {
    const std::vector<uint8_t> plain = Draw(0.5f);
    GameObject& canvas = *engine.FindByName("Canvas");
    GameObject& dim = engine.CreateObject("Dim", &canvas);
    dim.AddComponent<RectTransform>().Stretch();
    Image& shade = dim.AddComponent<Image>();
    shade.sprite = "dim";
    shade.color = {0, 0, 0, 0.45f};
    GameObject& above = engine.CreateObject("Above", &canvas);
    RectTransform& rt = above.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.75f, 0.2f};
    rt.sizeDelta = {80, 80};  // 20x20 pixels
    above.AddComponent<Image>().color = {0.9f, 0.8f, 0.1f, 1};
    const std::vector<uint8_t> dimmed = Draw(0.5f);
    const int ax = kWidth * 3 / 4, ay = kHeight - kHeight / 5;  // the square's centre, rows from the top
    int worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (std::abs(x - ax) <= 11 && std::abs(y - ay) <= 11) continue;
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4 + c;
                worst = std::max(worst, std::abs(dimmed[i] - static_cast<int>(std::lround(plain[i] * 0.55))));
            }
        }
    EXPECT_LE(worst, 2) << "every pixel under the shade is darkened to 0.55 of itself";
    const size_t centre = (static_cast<size_t>(ay) * kWidth + ax) * 4;
    EXPECT_NEAR(dimmed[centre], 230, 2) << "the square over the shade is not darkened";
    EXPECT_NEAR(dimmed[centre + 1], 204, 2);
}

// The stretch leaves out what an opaque panel will cover, and only that: round the panel every pixel is
// the world as stretched without it, inside it the panel's own colour.
TEST_F(WorldScale, TheStretchLeavesOutOnlyWhatAnOpaquePanelCovers) {
    const std::vector<uint8_t> without = Draw(0.5f);
    GameObject& panel = engine.CreateObject("Panel", engine.FindByName("Canvas"));
    RectTransform& rt = panel.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
    rt.sizeDelta = {640, 360};  // 160x90 pixels in the middle
    panel.AddComponent<Image>().color = {0.2f, 0.3f, 0.8f, 1};
    // A flat cover on the screen first: a pixel the stretch misses would keep its colour.
    GameObject& cover = engine.CreateObject("Cover", engine.FindByName("Canvas"));
    cover.AddComponent<RectTransform>().Stretch();
    cover.AddComponent<Image>().color = {1, 0, 1, 1};
    Draw(0.5f);
    cover.SetActive(false);
    const std::vector<uint8_t> with = Draw(0.5f);
    const int x0 = kWidth / 2 - 80, x1 = kWidth / 2 + 80, y0 = kHeight / 2 - 45, y1 = kHeight / 2 + 45;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
            const bool outside = x < x0 - 1 || x > x1 || y < y0 - 1 || y > y1;
            const bool inside = x > x0 && x < x1 - 1 && y > y0 && y < y1 - 1;
            if (outside) {
                ASSERT_EQ(std::vector<uint8_t>(with.begin() + i, with.begin() + i + 3),
                          std::vector<uint8_t>(without.begin() + i, without.begin() + i + 3))
                    << "pixel " << x << "," << y;
            }
            if (inside) {
                ASSERT_EQ(with[i + 2], 204) << "pixel " << x << "," << y;
            }
        }
}

// A screen without a depth buffer (the desktop window's) has the world drawn through its own buffer even at
// full resolution: the same picture as on a screen with depth, a box behind another hidden where they meet.
TEST_F(WorldScale, OnAScreenWithoutDepthTheWorldComesOutAsOnOneWithDepth) {
    GameObject& behind = engine.CreateObject("Behind");
    behind.transform().SetLocalPosition({-1, 0, 9});
    behind.transform().SetLocalScale({6, 4, 1});
    auto& mesh = behind.AddComponent<MeshRenderer>();
    mesh.unlit = true;
    mesh.sharedMaterial()->color = {0.1f, 0.2f, 0.9f, 1};
    GLint screen = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen);
    for (const float scale : {1.0f, 0.5f}) {
        const std::vector<uint8_t> withDepth = Draw(scale);
        GLuint colour = 0, flat = 0;
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glGenFramebuffers(1, &flat);
        glBindFramebuffer(GL_FRAMEBUFFER, flat);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        EXPECT_EQ(Draw(scale), withDepth) << "at scale " << scale;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
        glDeleteFramebuffers(1, &flat);
        glDeleteRenderbuffers(1, &colour);
    }
}

// A slow backdrop (a menu's) is drawn again only every few frames, the frames between showing the last
// one; its sprites are drawn every frame all the same, a new scene redraws at once, and at full
// resolution (screenshots) nothing is kept.
TEST_F(WorldScale, ASlowBackdropIsRedrawnEveryFewFramesItsSpritesEveryFrame) {
    engine.renderSettings().backdropScale = 0.5f;
    engine.renderSettings().backdropFrames = 3;
    GameObject& box = *engine.FindByName("Box");
    GameObject& spark = engine.CreateObject("Spark");
    spark.transform().SetLocalPosition({-3, 1, 5});
    spark.AddComponent<SpriteRenderer>().color = {1, 1, 0, 1};
    const std::vector<uint8_t> first = Draw(0.5f);
    EXPECT_GT(renderer_->meshDrawCalls(), 0u);
    box.transform().SetLocalPosition({1, 0, 6});  // the red box moves half a width to the right
    EXPECT_EQ(Draw(0.5f), first) << "the kept backdrop";
    EXPECT_TRUE(renderer_->backdropReused());
    EXPECT_EQ(renderer_->meshDrawCalls(), 0u);
    spark.transform().SetLocalPosition({3, 1, 5});
    const std::vector<uint8_t> sparkMoved = Draw(0.5f);
    EXPECT_TRUE(renderer_->backdropReused());
    EXPECT_NE(sparkMoved, first) << "the sprite is drawn where it is now";
    const std::vector<uint8_t> redrawn = Draw(0.5f);
    EXPECT_FALSE(renderer_->backdropReused()) << "the third frame after draws it again";
    EXPECT_NE(redrawn, sparkMoved) << "with the box where it is now";

    box.transform().SetLocalPosition({-2.5f, 0, 6});
    renderer_->OnSceneLoaded(engine, "another");
    EXPECT_NE(Draw(0.5f), redrawn) << "a new scene's first frame draws its backdrop";
    EXPECT_FALSE(renderer_->backdropReused());

    const std::vector<uint8_t> full = Draw(1);
    box.transform().SetLocalPosition({1, 0, 6});
    EXPECT_NE(Draw(1), full) << "at full resolution every frame is drawn";
    EXPECT_FALSE(renderer_->backdropReused());
}

// A window that shows its last frame once the next one is about to draw onto the screen (after the game
// step and the world's own buffer) must find that frame still there, untouched, on every path a frame
// takes: straight onto the screen, through the smaller world, and over a kept backdrop. The hook runs once
// a frame and changes nothing of what is drawn.
TEST_F(WorldScale, TheHookBeforeTheScreenSeesTheLastFrameUntouched) {
    engine.renderSettings().backdropScale = 0.5f;
    engine.renderSettings().backdropFrames = 3;
    GLint screen = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen);
    const struct {
        float scale;
        bool kept;
        const char* path;
    } frames[] = {{1, false, "full resolution"},       {0.6f, false, "smaller world"},
                  {0.5f, false, "backdrop drawn"},     {0.5f, true, "backdrop kept"},
                  {0.5f, true, "backdrop kept again"}, {0.5f, false, "backdrop drawn again"}};
    std::vector<std::vector<uint8_t>> plain;
    for (const auto& f : frames) plain.push_back(Draw(f.scale));
    renderer_->OnSceneLoaded(engine, "again");
    int calls = 0;
    std::vector<uint8_t> seen;
    renderer_->SetBeforeScreen([&] {
        ++calls;
        GLint bound = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(screen));
        seen = ReadFramebuffer(kWidth, kHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound));
    });
    for (size_t i = 0; i < std::size(frames); ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        const std::vector<uint8_t> last = ReadFramebuffer(kWidth, kHeight);
        calls = 0;
        EXPECT_EQ(Draw(frames[i].scale), plain[i]) << frames[i].path;
        EXPECT_EQ(renderer_->backdropReused(), frames[i].kept) << frames[i].path;
        EXPECT_EQ(calls, 1) << frames[i].path;
        EXPECT_TRUE(seen == last) << frames[i].path << ": the screen was drawn on before the hook";
    }
}

}  // namespace
}  // namespace kr
