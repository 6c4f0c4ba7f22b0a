// The ad stand-ins drawn over the game, as the windowed game shows them: banners in their slots and an
// open full-screen advertisement as a dark card whose close button appears once its countdown is over.
#include "app/ads_on_screen.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/game_app.h"
#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "engine/render/ui/gl_ad_overlay.h"
#include "support/offscreen_video.h"
#include "support/skip_without_gl.h"
#include "support/step_frames.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

// The offscreen video, the pictures read back and the rectangles asked of the ad code share this
// size, so a pixel position in one is valid in the others.
constexpr int kWidth = 640, kHeight = 360;

// Four bytes to a pixel, without padding between rows: At(1, 2) starts at byte (2 * 640 + 1) * 4 =
// 5124. At checks no bounds, so coordinates must already lie inside the picture, which Region's
// clamping sees to.
struct Picture {
    std::vector<uint8_t> rgba;  // rows from the top
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * kWidth + x) * 4]; }
};

// Over a rectangle given from the bottom left, as the overlay's are.
struct Region {
    int x0, y0, x1, y1;  // picture rows from the top
    // Overlay rectangles count y upwards and picture rows count downwards, so the top edge y +
    // height becomes the first row. A 300x250 banner at (0, 0) covers columns 0 to 299 and rows
    // 360 - 250 = 110 to 359; x1 and y1 are exclusive.
    explicit Region(Rect r)
        : x0(std::max(0, static_cast<int>(r.x))),
          y0(std::max(0, kHeight - static_cast<int>(r.y + r.height))),
          x1(std::min(kWidth, static_cast<int>(r.x + r.width))),
          y1(std::min(kHeight, kHeight - static_cast<int>(r.y))) {}
    int area() const { return (x1 - x0) * (y1 - y0); }
};

// How many pixels of the region differ clearly between two pictures.
int Changed(const Picture& a, const Picture& b, Region r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const uint8_t *p = a.At(x, y), *q = b.At(x, y);
            // The three colour differences are summed and alpha is left out. A shift of 20 in each
            // channel gives 60 and is not counted, while 21 in each gives 63 and is.
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
        }
    return n;
}

double MeanLuminance(const Picture& p, Region r) {
    double sum = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            sum += 0.3 * p.At(x, y)[0] + 0.59 * p.At(x, y)[1] + 0.11 * p.At(x, y)[2];
    // The weights add up to 1, so the mean stays between 0 and 255. An empty region divides by 1
    // and gives 0.
    return sum / std::max(1, r.area());
}

// Draws a real GameApp into an offscreen GL context. Time moves only when a test calls Seconds;
// Draw just renders the present state, so two pictures differ by what was done between them.
class AdsOnScreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string skip = test::OpenOffscreenVideo(video_, kWidth, kHeight); !skip.empty())
            KR_SKIP_WITHOUT_GL(skip);
        app_ = std::make_unique<GameApp>(dir_.path());
        renderer_ = std::make_unique<GlRenderer>(app_->log());
        renderer_->Init("");
        // The overlay asks for its view through this lambda, so it follows the networks' present
        // state without being told of changes. The lambda dereferences app_, so nothing may draw
        // through it once app_ is gone.
        overlay_ = std::make_unique<GlAdOverlay>(
            renderer_->font(), [this] { return AdsOnScreen(primary(), app_->secondAds(), kHeight); });
        renderer_->AddOverlay(overlay_.get());
        app_->engine().screen().width = kWidth;
        app_->engine().screen().height = kHeight;
        primary().consentStandIn().SetStoredStatus(ConsentStatus::NotRequired);
        // The player in the window decides when it closes, not a script.
        primary().SetPlayer({PlayerChoice::Stay, 0});
        // Two seconds is short enough to step through, yet leaves room for a check at 0.1 s, while
        // the countdown still runs.
        primary().SetCloseCountdown(2);
    }
    // The renderer goes first, while the app whose log it was given, the overlay it points to and
    // the GL context in video_ all still exist. After a skipped SetUp both pointers are null and
    // the resets do nothing.
    void TearDown() override {
        renderer_.reset();
        app_.reset();
    }
    PrimaryNetwork& primary() { return app_->primaryAds(); }
    void Seconds(double s) { test::StepSeconds(*app_, s); }
    // With KR_RENDER_DUMP set to a folder, the picture is also written there as NAME.png to look at.
    Picture Draw(const std::string& name) {
        renderer_->Render(app_->engine());
        Picture p{ReadFramebuffer(kWidth, kHeight)};
        std::string error;
        if (const char* dump = std::getenv("KR_RENDER_DUMP"))
            WritePng(std::string(dump) + "/" + name + ".png", kWidth, kHeight, p.rgba, &error);
        return p;
    }
    // The callback writes to a local by reference, so the load has to finish within the 0.6 s
    // stepped here. On failure the error is dropped and the result is null, which is why callers
    // assert on it first.
    std::unique_ptr<FullScreenAd> LoadInterstitial() {
        std::unique_ptr<FullScreenAd> loaded;
        primary().Load(
            AdFormat::Interstitial, test_units::kInterstitial, {},
            [&](std::unique_ptr<FullScreenAd> ad, std::optional<AdError>) { loaded = std::move(ad); });
        Seconds(0.6);
        return loaded;
    }

    test::TempDir dir_;
    SdlVideo video_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<GlAdOverlay> overlay_;
};

TEST_F(AdsOnScreenRender, BannerPanelsThenADarkCardWhoseCloseButtonComesAfterTheCountdown) {
    // Taken before any ad exists, as the baseline for both checks on the banner.
    const Picture bare = Draw("ads_none");
    auto banner = primary().CreateBannerView("B1", test_units::kBanner, AdSize::MediumRectangle,
                                             AdPosition::BottomLeft);
    banner->LoadAd({});
    Seconds(0.6);
    const AdOverlayView shown = AdsOnScreen(primary(), app_->secondAds(), kHeight);
    ASSERT_EQ(shown.banners.size(), 1u);
    EXPECT_EQ(shown.banners[0].size, "300x250");
    EXPECT_EQ(shown.banners[0].rect.x, 0);
    EXPECT_EQ(shown.banners[0].rect.y, 0) << "a bottom banner sits on the bottom edge";
    // For this 300x250 slot the area is 75000, so more than 37500 pixels have to change. Half is
    // enough because parts of the panel may resemble the scene behind it.
    const Region slot(shown.banners[0].rect);
    const Picture withBanner = Draw("ads_banner");
    EXPECT_GT(Changed(withBanner, bare, slot), slot.area() / 2) << "the banner's slot shows nothing";
    EXPECT_GT(MeanLuminance(withBanner, slot), 170) << "a banner is a light panel";
    // The right half starts at column 320, clear of the banner, which ends at column 300.
    EXPECT_EQ(Changed(withBanner, bare, Region({kWidth / 2.0f, 0, kWidth / 2.0f, kHeight})), 0)
        << "the banner drew outside its slot";

    auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);
    ad->Show();
    Seconds(0.1);
    ASSERT_TRUE(app_->engine().appPaused());
    const Region close(AdCloseButtonRect(kWidth, kHeight));
    const Picture counting = Draw("ads_card_countdown");
    // The same slot measured above 170 with the banner showing. Falling below 60 now proves the
    // card is drawn over it, not beneath.
    EXPECT_LT(MeanLuminance(counting, Region({0, 0, kWidth, kHeight})), 60) << "the card is not dark";
    EXPECT_LT(MeanLuminance(counting, slot), 60) << "the card does not cover the banner";
    // Together with the 0.1 s already stepped this makes 2.1 s, just past the countdown of 2.
    Seconds(2);
    const Picture closable = Draw("ads_card_closable");
    EXPECT_GT(Changed(closable, counting, close), close.area() / 4) << "no close button once closable";
    // Between these two pictures only the countdown ended, so whatever changed has to lie in the
    // right half, where the button is.
    EXPECT_EQ(Changed(closable, counting, Region({0, 0, kWidth / 2.0f, kHeight})), 0);
}

TEST_F(AdsOnScreenRender, OnlyAPressOnTheShownCloseButtonClosesTheCardAndResumesTheGame) {
    auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);
    ad->Show();
    Seconds(0.1);
    // The same point is pressed three times: during the countdown, when closable, and after
    // closing. Only the state of the ad can explain the different results.
    const Vec2 corner = AdCloseButtonRect(kWidth, kHeight).center();
    PrimaryNetwork& p = primary();
    SecondNetwork& s = app_->secondAds();
    // PressAds returns true when the ads took the press, whether or not it closed anything, so
    // each press needs the second check on openFullScreenAd.
    EXPECT_TRUE(PressAds(p, s, corner, kWidth, kHeight)) << "a press on the card reaches the game under it";
    EXPECT_TRUE(p.openFullScreenAd()) << "closed during the countdown";
    Seconds(2);
    // The back key is not the advertisement's close.
    app_->device().SetBackKeyHeld(true);
    // The key stays down over stepped frames so that the app has a chance to see it before it is
    // released.
    Seconds(0.2);
    app_->device().SetBackKeyHeld(false);
    EXPECT_TRUE(p.openFullScreenAd()) << "the back key closed it";
    EXPECT_TRUE(PressAds(p, s, {kWidth / 2.0f, kHeight / 2.0f}, kWidth, kHeight));
    EXPECT_TRUE(p.openFullScreenAd()) << "a press off the button closed it";
    const auto& lines = app_->trace().lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const TraceLine& l) {
        return l.text == "ad primary clicked interstitial";
    })) << "a press on the card is not the player's click";
    EXPECT_TRUE(PressAds(p, s, corner, kWidth, kHeight));
    EXPECT_FALSE(p.openFullScreenAd());
    // The ad is gone as soon as the press returns, but the pause is checked only after the app has
    // stepped some frames.
    Seconds(0.1);
    EXPECT_FALSE(app_->engine().appPaused());
    EXPECT_FALSE(PressAds(p, s, corner, kWidth, kHeight)) << "with nothing open the game has the press";
}

// A banner is drawn over the game: a finger on it hits the banner, and the press never reaches a widget
// under it; beside it the game has the press. Off the screen a finger hits nothing.
TEST_F(AdsOnScreenRender, ABannerTakesThePressesOnItAndAFingerHitsItFirst) {
    auto banner = primary().CreateBannerView("B1", test_units::kBanner, AdSize::Standard, AdPosition::Top);
    banner->LoadAd({});
    Seconds(0.6);
    const AdOverlayView shown = AdsOnScreen(primary(), app_->secondAds(), kHeight);
    ASSERT_EQ(shown.banners.size(), 1u);
    const Rect r = shown.banners[0].rect;
    // The second point has the same height and lies 40 pixels past the right edge, so only the
    // horizontal position decides between ad and game.
    const Vec2 on = r.center(), beside{r.x + r.width + 40, r.center().y};
    EXPECT_TRUE(PressAds(primary(), app_->secondAds(), on, kWidth, kHeight));
    EXPECT_FALSE(PressAds(primary(), app_->secondAds(), beside, kWidth, kHeight));
    EXPECT_EQ(HitAt(app_->engine(), shown, on).Describe(), "ad banner");
    // Only the ad field is checked, since a widget of the scene may well lie at this point.
    EXPECT_EQ(HitAt(app_->engine(), shown, beside).ad, "");
    EXPECT_EQ(HitAt(app_->engine(), shown, {-5, 10}).Describe(), "nothing");
}

// Seconds are rounded up, so 4.2 reads 5 and a whole 1 stays 1. Negative and NaN values show 0,
// and huge ones stop at 3600. An unknown format name comes back unchanged.
TEST(AdsOnScreenText, CountdownAndFormatNames) {
    EXPECT_EQ(AdCountdownText(4.2), "Close in 5");
    EXPECT_EQ(AdCountdownText(1), "Close in 1");
    EXPECT_EQ(AdCountdownText(-3), "Close in 0");
    EXPECT_EQ(AdCountdownText(std::nan("")), "Close in 0");
    EXPECT_EQ(AdCountdownText(1e300), "Close in 3600");
    EXPECT_EQ(AdFormatTitle("rewarded_interstitial"), "Rewarded interstitial");
    EXPECT_EQ(AdFormatTitle("app_open"), "App open");
    EXPECT_EQ(AdFormatTitle("Interstitial_Android"), "Interstitial_Android");
    for (int height : {360, 720, 1440}) {
        const Rect r = AdCloseButtonRect(height * 16 / 9, height);
        // The button scales with the picture but never falls below 48: at height 360 scaling alone
        // would give 32, at 720 it gives 64 and at 1440 it gives 128.
        EXPECT_GE(r.height, height >= 720 ? 64 * height / 720.0f : 48) << height;
        EXPECT_LE(r.x + r.width, height * 16 / 9.0f);
        EXPECT_LE(r.y + r.height, static_cast<float>(height));
    }
}

}  // namespace
}  // namespace kr
