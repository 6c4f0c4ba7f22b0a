// The more-games slots draw the icons the feed's server sent: a feed and its icons come from a local web
// server, the player opens the panel with a press, and the offscreen picture of every slot shows its
// icon's own colour (not the slot's placeholder blue, not tinted by it), whatever form the image came in.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <spng.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/game_app.h"
#include "crosspromo/ServerIconAD.h"
#include "crosspromo/test_images.h"
#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "platform/ui.h"
#include "scenario/local_server.h"
#include "support/offscreen_video.h"
#include "support/skip_without_gl.h"
#include "support/step_frames.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Icon {
    const char* name;
    std::string bytes;
    test::Rgba colour;  // what the slot must show
    int tolerance = 3;
};

class CrossPromoIconsRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string skip = test::OpenOffscreenVideo(video_, kWidth, kHeight); !skip.empty())
            KR_SKIP_WITHOUT_GL(skip);
        std::string error;
        ASSERT_TRUE(server_.Start(&error)) << error;
    }

    // Serves the feed and the icons, opens the main menu's panel as a player does, and draws it.
    std::vector<uint8_t> DrawPanelWith(const std::vector<Icon>& icons) {
        std::string feed = "[";
        for (size_t i = 0; i < icons.size(); ++i) {
            const std::string path = std::string("/icons/") + icons[i].name;
            server_.Serve(path, icons[i].bytes);
            feed += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) +
                    ",\"bundle_id\":\"com.example." + icons[i].name + "\",\"active\":true,\"image_link\":\"" +
                    server_.address() + path + "\"}";
        }
        server_.Serve("/feed.json", feed + "]");

        test::TempDir dir;
        GameApp app(dir.path());
        std::string error;
        EXPECT_TRUE(app.SetSetting("fetchURL", server_.address() + "/feed.json", &error)) << error;
        GlRenderer renderer(app.log());
        renderer.Init("");
        Engine& engine = app.engine();
        engine.screen().width = kWidth;
        engine.screen().height = kHeight;
        app.store().SetInt("Policy", 1);
        engine.Boot(0);  // "0_MainMenu"
        PointerInput pointer(engine);
        auto frames = [&](int n) { test::StepFrames(app, n); };
        // The downloads finish on the web's own threads, in real time.
        ServerIconAD* fetcher = ServerIconAD::serverAdInstance;
        for (int i = 0; i < 500 && !(fetcher && AllReady(*fetcher, icons.size())); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const Rect button = engine.FindByName("MoreGamesButton")->GetComponent<RectTransform>()->ScreenRect();
        pointer.Down(button.center());
        frames(1);
        pointer.Up(button.center());
        frames(150);  // each slot looks again after the fetcher's wait
        renderer.Render(engine);
        slots_.clear();
        for (size_t i = 0; i < icons.size(); ++i)
            slots_.push_back(fetcher->iconsPlacements[i]->GetComponent<RectTransform>()->ScreenRect());
        return ReadFramebuffer(kWidth, kHeight);
    }

    static bool AllReady(const ServerIconAD& fetcher, size_t n) {
        if (!fetcher.adsFetched || fetcher.fetchedAds.size() < n) return false;
        for (const IconAd& ad : fetcher.fetchedAds)
            if (!ad.ready) return false;
        return true;
    }

    // The middle pixel of slot i (the picture's rows run from the top).
    const uint8_t* SlotCentre(const std::vector<uint8_t>& rgba, size_t i) const {
        const Vec2 c = slots_[i].center();
        const int x = static_cast<int>(c.x), y = kHeight - 1 - static_cast<int>(c.y);
        return &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
    }

    SdlVideo video_;
    LocalServer server_;
    std::vector<Rect> slots_;
};

TEST_F(CrossPromoIconsRender, EverySlotShowsItsIconInTheIconsOwnColours) {
    const test::Rgba orange{230, 120, 30, 255}, grey{150, 150, 150, 255}, green{40, 200, 90, 255};
    // Colours a blue tint would change; an opaque alpha so the panel does not show through.
    const std::vector<std::vector<Icon>> groups = {
        {{"grey.png", test::EncodeSolidPng(32, 32, SPNG_COLOR_TYPE_GRAYSCALE, 8, grey), grey},
         {"grey-alpha.png", test::EncodeSolidPng(32, 32, SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8, grey), grey},
         {"palette.png", test::EncodeSolidPng(32, 32, SPNG_COLOR_TYPE_INDEXED, 8, orange), orange},
         {"rgb16.png", test::EncodeSolidPng(32, 32, SPNG_COLOR_TYPE_TRUECOLOR, 16, green), green},
         {"icon.jpg", test::EncodeSolidJpeg(32, 32, orange), orange, 8}},
        {{"rgb.png", test::EncodeSolidPng(48, 48, SPNG_COLOR_TYPE_TRUECOLOR, 8, orange), orange},
         {"rgba.png", test::EncodeSolidPng(48, 48, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, green), green},
         {"rgba16.png", test::EncodeSolidPng(16, 16, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, grey), grey}},
    };
    for (const auto& icons : groups) {
        for (const Icon& icon : icons) ASSERT_FALSE(icon.bytes.empty()) << icon.name;
        const std::vector<uint8_t> picture = DrawPanelWith(icons);
        ASSERT_EQ(slots_.size(), icons.size());
        for (size_t i = 0; i < icons.size(); ++i) {
            SCOPED_TRACE(icons[i].name);
            const uint8_t* p = SlotCentre(picture, i);
            const test::Rgba want = icons[i].colour;
            EXPECT_NEAR(p[0], want.r, icons[i].tolerance);
            EXPECT_NEAR(p[1], want.g, icons[i].tolerance);
            EXPECT_NEAR(p[2], want.b, icons[i].tolerance);
        }
    }
}

}  // namespace
}  // namespace kr
