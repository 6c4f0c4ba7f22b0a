// The windowed game as a player meets it: mouse presses go in as SDL events through the window's input
// and its press routing to the ads, and what comes out is checked in the drawn picture and in what the ad
// stand-ins have on screen. Offscreen, so no display is needed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "app/ads_on_screen.h"
#include "app/game_app.h"
#include "engine/device/sdl_input.h"
#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "engine/render/ui/gl_ad_overlay.h"
#include "gameplay/GamePlayScript.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/offscreen_video.h"
#include "support/skip_without_gl.h"
#include "support/step_frames.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

class WindowAds : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string skip = test::OpenOffscreenVideo(video_, kWidth, kHeight); !skip.empty())
            KR_SKIP_WITHOUT_GL(skip);
        app_ = std::make_unique<GameApp>(dir_.path(), GameApp::DeviceKind::Window);
        renderer_ = std::make_unique<GlRenderer>(app_->log());
        renderer_->Init("");
        input_ = std::make_unique<SdlInput>(video_, *app_->windowDevice());
        ads_ = std::make_unique<GlAdOverlay>(renderer_->font(), [this] {
            return AdsOnScreen(app_->primaryAds(), app_->secondAds(), kHeight);
        });
        renderer_->AddOverlay(ads_.get());
        input_->SetPressFilter([this](Vec2 screen) {
            return PressAds(app_->primaryAds(), app_->secondAds(), screen, kWidth, kHeight);
        });
        engine().AddSystem(input_.get());
        engine().screen().width = kWidth;
        engine().screen().height = kHeight;
    }
    void TearDown() override {
        if (!app_) return;
        engine().RemoveSystem(input_.get());
        renderer_.reset();
        input_.reset();
        app_.reset();
    }
    Engine& engine() { return app_->engine(); }
    // The window reads SDL's events before each frame, as the window loop does.
    void Frames(int n) {
        const auto frame = [this](double dt) {
            input_->Poll(engine());
            app_->Frame(dt);
        };
        test::StepFrames(frame, n);
    }
    // A left click at `screen` (pixels from the bottom left), as SDL reports one in the window.
    void Click(Vec2 screen) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(video_.window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<int>(screen.x);
            e.button.y = kHeight - 1 - static_cast<int>(screen.y);
            SDL_PushEvent(&e);
            Frames(1);
        }
        Frames(1);
    }
    void ClickOn(const std::string& name) {
        GameObject* o = engine().FindByName(name);
        ASSERT_NE(o, nullptr) << name;
        Click(o->GetComponent<RectTransform>()->ScreenRect().center());
    }
    std::vector<uint8_t> Draw() {
        renderer_->Render(engine());
        return ReadFramebuffer(kWidth, kHeight);
    }
    static const uint8_t* At(const std::vector<uint8_t>& rgba, Vec2 screen) {
        const int x = static_cast<int>(screen.x), y = kHeight - 1 - static_cast<int>(screen.y);
        return &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
    }
    std::string ConsentFileText() const {
        std::ifstream in(dir_.path() + "/consent_status");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    test::TempDir dir_;
    SdlVideo video_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<GlAdOverlay> ads_;
};

// A first start in the window: the consent form is drawn over the game and waits, no advertisement is
// requested or drawn while it does, and a click on DECLINE is stored as it is: obtained, not
// personalised; the banners that follow are requested without personalisation.
TEST_F(WindowAds, TheConsentFormWaitsForTheClickAndNoAdComesBeforeIt) {
    app_->Boot();
    Frames(180);
    const std::optional<ConsentDialogLayout> dialog = app_->primaryAds().consentDialog();
    ASSERT_TRUE(dialog) << "the form is up and waits for the player";
    EXPECT_TRUE(AdsOnScreen(app_->primaryAds(), app_->secondAds(), kHeight).banners.empty());
    EXPECT_EQ(engine().activeSceneName(), "Startup");
    for (const auto& line : app_->trace().lines())
        EXPECT_EQ(line.text.find("ad primary load"), std::string::npos);
    const std::vector<uint8_t> drawn = Draw();
    const uint8_t* accept = At(drawn, dialog->accept.center());
    EXPECT_GT(accept[2], 180) << "ACCEPT is drawn in the form's blue";
    EXPECT_LT(accept[0], 80);

    // A click on the first-run panel's ACCEPT under the form reaches the form, not the panel.
    ClickOn("BtnConsentAccept");
    EXPECT_FALSE(app_->store().HasKey("ConsentSet"));
    Click(dialog->decline.center());
    EXPECT_FALSE(app_->primaryAds().consentDialog());
    EXPECT_EQ(ConsentFileText(), "status 3 personalized 0\n");
    ClickOn("BtnConsentAccept");
    EXPECT_EQ(app_->store().GetInt("ConsentSet"), 1);
    Frames(120);
    EXPECT_FALSE(AdsOnScreen(app_->primaryAds(), app_->secondAds(), kHeight).banners.empty());
    ASSERT_NE(app_->primaryAds().lastRequest(), nullptr);
    EXPECT_TRUE(app_->primaryAds().lastRequest()->nonPersonalizedAds);
}

// Outside the EEA (by the setting) no consent is needed: no form, and the banners come at once.
TEST_F(WindowAds, OutsideTheEeaByTheSettingNoFormIsShown) {
    std::string error;
    ASSERT_TRUE(app_->SetSetting("consentGeography", "other", &error)) << error;
    EXPECT_FALSE(app_->SetSetting("consentGeography", "mars", &error));
    app_->store().SetInt("ConsentSet", 1);
    app_->Boot();
    Frames(60);
    EXPECT_FALSE(app_->primaryAds().consentDialog());
    EXPECT_FALSE(AdsOnScreen(app_->primaryAds(), app_->secondAds(), kHeight).banners.empty());
}

// The privacy policy's dim lies over the corner buttons and the more-games button: they are drawn
// darker than without it, and a click on them reaches the panel, not them.
TEST_F(WindowAds, AModalDimsAndBlocksTheCornerButtonsAndMoreGames) {
    engine().Boot(0);  // "0_MainMenu", the privacy policy not yet accepted
    Frames(90);
    ASSERT_TRUE(engine().FindByName("PolicyPanel"));
    const std::vector<uint8_t> dimmed = Draw();
    std::vector<Vec2> corners;
    for (const char* name : {"MoreGamesButton", "BtnSettings", "BtnPrivacyPolicy", "BtnRateUs"}) {
        const Vec2 c = engine().FindByName(name)->GetComponent<RectTransform>()->ScreenRect().center();
        corners.push_back(c);
        EXPECT_EQ(UiRaycast(engine(), c)->name(), "PolicyPanel") << name << " is above the dim";
    }
    ClickOn("BtnSettings");
    EXPECT_FALSE(engine().FindByName("SettingsPanel")) << "the click went through the dim";
    ClickOn("BtnAccept");
    Frames(30);
    const std::vector<uint8_t> bright = Draw();
    for (Vec2 c : corners) {
        const uint8_t *d = At(dimmed, c), *b = At(bright, c);
        EXPECT_LT(d[0] + d[1] + d[2], (b[0] + b[1] + b[2]) * 0.8) << c.x << "," << c.y;
    }
}

// The reward panel's OK, clicked in the window, lets the game's sound go on.
TEST_F(WindowAds, TheRewardPanelsOkLiftsTheListenerPause) {
    app_->store().SetInt("Tutorial", 1);
    engine().Boot(2);  // "2_GamePlay"
    Frames(30);
    GamePlayScript* level = GamePlayScript::Static;
    ASSERT_NE(level, nullptr);
    level->AdReward();
    Frames(60);
    ASSERT_TRUE(engine().listener().paused());
    GameObject* ok = level->youAreRewarded->FindChild("Body")->FindChild("OkBtn");
    ASSERT_NE(ok, nullptr);
    Click(ok->GetComponent<RectTransform>()->ScreenRect().center());
    EXPECT_FALSE(level->youAreRewarded->activeSelf());
    EXPECT_FALSE(engine().listener().paused());
}

}  // namespace
}  // namespace kr

namespace kr {
namespace {

// Leaving a paused level by clicks in the window: the loading panel comes up over the pause panel, and
// once its wait is over a click on Continue leaves, however many interstitials came between.
TEST_F(WindowAds, TheLoadingPanelsContinueIsClickedOverThePausePanel) {
    app_->store().SetInt("Tutorial", 1);
    engine().Boot(2);  // "2_GamePlay"
    Frames(90);
    ClickOn("Level1_OK");
    ClickOn("PauseBtn");
    ASSERT_TRUE(engine().FindByName("PausePanel"));
    GameObject* menu = engine().FindByName("PausePanel")->FindChild("Body")->FindChild("MenuBtn");
    Click(menu->GetComponent<RectTransform>()->ScreenRect().center());
    Frames(8 * 60);
    ASSERT_TRUE(engine().FindByName("PausePanel")) << "the pause panel stays active under the loading panel";
    GameObject* go = engine().FindByName("LoadingNextBtn_MainMenu");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(UiRaycast(engine(), go->GetComponent<RectTransform>()->ScreenRect().center()), go);
    ClickOn("LoadingNextBtn_MainMenu");
    Frames(2);
    EXPECT_EQ(engine().activeSceneName(), "0_MainMenu");
}

}  // namespace
}  // namespace kr
