// Under an opaque full-screen layer nothing is drawn: not the world, not the canvases under it. Each
// full-screen advertisement (whatever its format) comes as an opaque card over everything, and a loading
// screen's backdrop hides the canvases sorted under it; the draw calls are those of the top layer alone.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "engine/render/ui/gl_ad_overlay.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/offscreen_renderer.h"
#include "support/skip_without_gl.h"

namespace kr {
namespace {

constexpr int kWidth = 320, kHeight = 180;

class UiCover : public test::OffscreenRenderTest {
protected:
    UiCover() : OffscreenRenderTest(kWidth, kHeight) {}

    void SetUp() override {
        OffscreenRenderTest::SetUp();
        if (!Opened()) return;
        GameObject& box = engine.CreateObject("Box");
        box.transform().SetLocalPosition({0, 0, 10});
        box.AddComponent<MeshRenderer>();
        overlay_ = std::make_unique<GlAdOverlay>(renderer_->font(), [this] { return view_; });
        renderer_->AddOverlay(overlay_.get());
    }

    // A canvas of this sorting order holding a row of small rounded buttons, or one opaque backdrop.
    Canvas& AddCanvas(int order, bool backdrop) {
        GameObject& root = engine.CreateObject("Canvas");
        Canvas& canvas = root.AddComponent<Canvas>();
        canvas.sortingOrder = order;
        root.AddComponent<RectTransform>().Stretch();
        // A backdrop is one stretched child, the button row four.
        for (int i = 0; i < (backdrop ? 1 : 4); ++i) {
            GameObject& o = engine.CreateObject("Layer", &root);
            RectTransform& rt = o.AddComponent<RectTransform>();
            Image& image = o.AddComponent<Image>();
            if (backdrop) {
                rt.Stretch();
                image.color = {0.1f, 0.2f, 0.3f, 1};
                continue;
            }
            // The four buttons are centred at 0.2, 0.4, 0.6 and 0.8 of the width, halfway up.
            rt.anchorMin = rt.anchorMax = {0.2f + 0.2f * i, 0.5f};
            rt.sizeDelta = {40, 30};
            image.sprite = "rounded_rect";
            image.cornerRadius = 8;
            // The alpha of 0.9 keeps a button from being opaque.
            image.color = {0.9f, 0.5f, 0.1f, 0.9f};
        }
        return canvas;
    }

    // Renders a frame before reading the count, so a mesh count read afterwards belongs to that
    // same frame.
    size_t UiDrawCalls() {
        renderer_->Render(engine);
        return renderer_->uiDrawCalls();
    }

    std::unique_ptr<GlAdOverlay> overlay_;
    AdOverlayView view_;
};

TEST_F(UiCover, AFullScreenAdvertisementHidesTheWorldAndTheGame) {
    for (const char* format : {"Interstitial", "Rewarded", "Rewarded interstitial", "App open"}) {
        // Once with time left on the card and once with none, as it must cover everything in both
        // states.
        for (double secondsLeft : {3.0, 0.0}) {
            // Clears the banner of the round before, which would otherwise be present when the
            // card's own draw calls are counted.
            view_ = {};
            view_.card = AdFullScreenCard{"Test Ad", format, secondsLeft};
            const size_t cardAlone = UiDrawCalls();
            EXPECT_EQ(renderer_->meshesDrawn(), 0u) << format;
            Canvas& hud = AddCanvas(0, false);
            // The banner and the buttons come after the baseline, so an equal count shows that
            // neither adds a draw call under the card.
            view_.banners.push_back({{0, 0, kWidth, 40}, "Test Ad", "320x50"});
            EXPECT_EQ(UiDrawCalls(), cardAlone) << format << ": something under the card is drawn";
            EXPECT_EQ(renderer_->meshesDrawn(), 0u) << format;
            // Without this the buttons would still be there when the next round takes its
            // baseline.
            engine.Destroy(hud.gameObject());
            Frames(1);
        }
    }
    view_ = {};
    // Every round destroyed its own buttons, so a fresh row is needed for the interface to have
    // something to draw.
    AddCanvas(0, false);
    EXPECT_GT(UiDrawCalls(), 0u);
    EXPECT_GT(renderer_->meshesDrawn(), 0u) << "with the card closed the world is drawn again";
}

TEST_F(UiCover, ALoadingScreensBackdropHidesTheCanvasesUnderIt) {
    AddCanvas(10, true);
    const size_t backdropAlone = UiDrawCalls();
    EXPECT_EQ(renderer_->meshesDrawn(), 0u);
    // Created after the backdrop but sorted under it, 0 against 10, so the sorting order must
    // decide what is hidden, not the order of creation.
    AddCanvas(0, false);
    EXPECT_EQ(UiDrawCalls(), backdropAlone) << "the buttons under the backdrop are drawn";
    // Order 20 puts this row above the backdrop, which must hide only what lies beneath it.
    Canvas& over = AddCanvas(20, false);
    EXPECT_GT(UiDrawCalls(), backdropAlone) << "the buttons over it are";
    engine.Destroy(over.gameObject());
}

// A full-screen backdrop is not shaded: the screen is cleared to its colour. The clear must give every
// colour the byte the shaded rectangle gives it, halfway values included, or screens would change.
TEST_F(UiCover, ABackdropClearedToItsColourLooksAsOneDrawn) {
    GameObject& root = engine.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    root.AddComponent<RectTransform>().Stretch();
    GameObject& layer = engine.CreateObject("Layer", &root);
    RectTransform& rt = layer.AddComponent<RectTransform>();
    Image& image = layer.AddComponent<Image>();
    auto centre = [&](bool wholeScreen) {
        rt.Stretch();
        // One reference pixel short of the screen's edges: drawn, as any rectangle is.
        if (!wholeScreen) rt.sizeDelta = {-2, -2};
        renderer_->Render(engine);
        const std::vector<uint8_t> rgba = ReadFramebuffer(kWidth, kHeight);
        const uint8_t* c = &rgba[(static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4];
        return std::array<uint8_t, 3>{c[0], c[1], c[2]};
    };
    for (const Color& colour : {Color{0.1f, 0.2f, 0.4f, 1}, Color{0.5f / 255, 127.5f / 255, 254.5f / 255, 1},
                                Color{1.0f / 3, 2.0f / 3, 0.5f, 1}, Color{0, 1, 0.999f, 1}}) {
        image.color = colour;
        const std::array<uint8_t, 3> drawn = centre(false);
        EXPECT_EQ(centre(true), drawn) << colour.r << " " << colour.g << " " << colour.b;
        EXPECT_EQ(renderer_->meshesDrawn(), 0u);
    }
}

}  // namespace
}  // namespace kr
