// The windowed game as a player meets it: SDL events pushed into the real input path (the window's
// event poll, the device's keys, the UI's pointer), one frame at a time, and the widgets that are shown
// afterwards. SDL's offscreen driver stands in for the display.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/game_app.h"
#include "app/window_mode.h"
#include "engine/device/sdl_input.h"
#include "engine/ui/ad_overlay.h"
#include "gameplay/GamePlayScript.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "sdk/primary_network.h"
#include "support/skip_without_gl.h"
#include "support/step_frames.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

constexpr int kWidth = 320, kHeight = 180;

class WindowGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        CommandLine options;
        options.dataDir = dir_.path() + "/data";
        options.width = kWidth;
        options.height = kHeight;
        std::string error;
        if (!game_.Open(options, true, &error)) KR_SKIP_WITHOUT_GL("no offscreen OpenGL ES window: " + error);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        app().log().SetEcho(false);
        app().store().SetInt("Policy", 1);
        app().store().SetInt("ConsentSet", 1);
        // No consent form to answer: these tests are about the game's own screens.
        ASSERT_TRUE(app().SetSetting("consentGeography", "other", &error)) << error;
        // Only the rewarded format fills: the pause and outcome interstitials would cover the panels.
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::RewardedInterstitial, AdFormat::AppOpen})
            app().primaryAds().SetFill(f, false);
        app().secondAds().SetFill(false);
    }

    GameApp& app() { return game_.app(); }
    Engine& engine() { return app().engine(); }

    void Frames(int n = 1) { test::StepFrames(game_, n); }
    void Wait(double seconds) { test::StepSeconds(game_, seconds); }
    // Long waits in frames of 1/15 s (physics still steps at 1/60 s): a quarter of the drawing.
    void WaitLong(double seconds) { test::StepSeconds(game_, seconds, 1.0 / 15); }
    // The game from its start-up scene to the main menu, as a launch.
    void BootToMainMenu() {
        app().Boot();
        Wait(2.5);
        ASSERT_EQ(engine().activeSceneName(), "0_MainMenu");
    }
    void Open(const std::string& scene) {
        for (int i = 0; i < engine().sceneCount(); ++i)
            if (engine().sceneName(i) == scene) engine().Boot(i);
        Frames(2);
    }

    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void Key(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        Push(e);
    }
    static void Pad(SDL_GameControllerButton button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(button);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    // A press and its release inside one frame: the quickest tap there is.
    void TapKey(SDL_Keycode key) {
        Key(key, true);
        Key(key, false);
        Frames(1);
    }
    // Window coordinates (from the top) of the middle of an active widget.
    SDL_Point Middle(const std::string& name) {
        GameObject* o = engine().FindByName(name);
        EXPECT_TRUE(o) << "no active " << name;
        if (!o) return {-1, -1};
        const Vec2 c = o->GetComponent<RectTransform>()->ScreenRect().center();
        return {static_cast<int>(c.x), kHeight - static_cast<int>(c.y)};
    }
    void MouseAt(SDL_Point p) {
        SDL_Event e{};
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = p.x;
        e.button.y = p.y;
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.state = SDL_PRESSED;
        Push(e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        Push(e);
        Frames(1);
    }
    void Click(const std::string& name) { MouseAt(Middle(name)); }
    void Touch(const std::string& name) {
        const SDL_Point p = Middle(name);
        SDL_Event e{};
        e.tfinger.fingerId = 7;
        e.tfinger.x = (p.x + 0.5f) / kWidth;
        e.tfinger.y = (p.y + 0.5f) / kHeight;
        e.type = SDL_FINGERDOWN;
        Push(e);
        e.type = SDL_FINGERUP;
        Push(e);
        Frames(1);
    }
    bool Active(const std::string& name) { return engine().FindByName(name) != nullptr; }
    bool Interactable(const std::string& name) {
        GameObject* o = engine().FindByName(name);
        return o && o->GetComponent<Button>()->IsInteractable();
    }
    // A first level with its intro answered and the clock running.
    void StartLevelOne() {
        app().store().SetInt("levelConditions", 1);
        app().store().SetInt("Level", 1);
        app().store().SetInt("Tutorial", 1);
        if (engine().activeSceneName().empty()) BootToMainMenu();
        engine().LoadScene("2_GamePlay");
        Frames(2);
        Wait(1.2);  // the intro dialog has slid in
        Click("Level1_OK");
        Wait(1.2);  // the intro dialog slides out
        ASSERT_EQ(engine().time().timeScale, 1);
    }

    test::TempDir dir_;
    WindowGame game_;
};

// The window rests between frames only while nobody watches it (focus lost, minimised); a pause an
// advertisement makes is not the background, so its countdown keeps being drawn at full rate.
TEST_F(WindowGameTest, OnlyAWindowNobodyWatchesCountsAsInTheBackground) {
    BootToMainMenu();
    auto window = [](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        Push(e);
    };
    EXPECT_FALSE(game_.inBackground());
    engine().SetAppPaused(true);  // as a full-screen advertisement does
    Frames(1);
    EXPECT_FALSE(game_.inBackground());
    engine().SetAppPaused(false);
    const struct {
        SDL_WindowEventID event;
        bool background;
    } steps[] = {{SDL_WINDOWEVENT_FOCUS_LOST, true}, {SDL_WINDOWEVENT_FOCUS_GAINED, false},
                 {SDL_WINDOWEVENT_MINIMIZED, true},  {SDL_WINDOWEVENT_FOCUS_LOST, true},
                 {SDL_WINDOWEVENT_RESTORED, true},   {SDL_WINDOWEVENT_FOCUS_GAINED, false},
                 {SDL_WINDOWEVENT_HIDDEN, true},     {SDL_WINDOWEVENT_SHOWN, false}};
    for (const auto& step : steps) {
        window(step.event);
        Frames(1);
        EXPECT_EQ(game_.inBackground(), step.background) << "after window event " << step.event;
    }
    EXPECT_FALSE(engine().appPaused());
}

// Three quick taps in a row, each pressed and let go inside one frame, from the keyboard and from a pad:
// every one is counted, once.
TEST_F(WindowGameTest, EveryQuickTapOfBackCountsOnce) {
    const struct {
        const char* source;
        std::function<void()> tap;
    } sources[] = {
        {"Escape", [&] { TapKey(SDLK_ESCAPE); }},
        {"pad B",
         [&] {
             Pad(SDL_CONTROLLER_BUTTON_B, true);
             Pad(SDL_CONTROLLER_BUTTON_B, false);
             Frames(1);
         }},
    };
    BootToMainMenu();
    for (const auto& s : sources) {
        Click("BtnPlay");
        Wait(1.1);  // the shortcut acts once a second at most
        s.tap();
        Frames(2);
        EXPECT_EQ(engine().activeSceneName(), "0_MainMenu") << s.source;
        EXPECT_FALSE(Active("ExitDialog"))
            << s.source << ": the press that left the level selection opened it";
        s.tap();
        Frames(1);
        EXPECT_EQ(engine().activeSceneName(), "0_MainMenu") << s.source << ": back left the main menu";
        EXPECT_TRUE(Active("ExitDialog")) << s.source;
        Click("BtnNo");
        EXPECT_FALSE(Active("ExitDialog")) << s.source;
        s.tap();
        EXPECT_TRUE(Active("ExitDialog")) << s.source << ": the third tap was lost";
        Click("BtnNo");
    }
}

// A key held down through a scene load is no press in the new scene, and its repeats never are.
TEST_F(WindowGameTest, EscapeOnThePausePanelLeavesTheLevelWithoutAskingToQuit) {
    BootToMainMenu();
    StartLevelOne();
    TapKey(SDLK_p);
    ASSERT_TRUE(Active("PausePanel"));
    Key(SDLK_ESCAPE, true);
    for (int i = 0; i < 30; ++i) {
        Key(SDLK_ESCAPE, true, true);
        Frames(1);
    }
    EXPECT_EQ(engine().activeSceneName(), "0_MainMenu");
    EXPECT_FALSE(Active("ExitDialog")) << "the press that left the level also asked to quit";
    Key(SDLK_ESCAPE, false);
    Frames(1);
    TapKey(SDLK_ESCAPE);
    EXPECT_TRUE(Active("ExitDialog")) << "a fresh press in the main menu";
}

TEST_F(WindowGameTest, BackClosesTheSettingsPanelAsItsOkDoesAndNothingElse) {
    Open("0_MainMenu");
    Click("BtnSettings");
    Wait(1);
    ASSERT_TRUE(Active("SettingsPanel"));
    TapKey(SDLK_ESCAPE);
    Frames(2);
    EXPECT_FALSE(Active("SettingsPanel"));
    EXPECT_FALSE(Active("ExitDialog")) << "the same press opened the exit dialog";
    EXPECT_EQ(engine().activeSceneName(), "0_MainMenu");
    TapKey(SDLK_ESCAPE);
    EXPECT_TRUE(Active("ExitDialog")) << "the next press is the menu's again";
}

// A switch shows its state as players expect: the knob slides over, the track turns green, the words
// say ON or OFF; each volume slider is named after what it sets, under its switch.
TEST_F(WindowGameTest, SettingsSwitchesShowTheirStateAndTheSlidersTheirNames) {
    Open("0_MainMenu");
    Click("BtnSettings");
    Wait(1);
    auto knobX = [&] {
        return engine()
            .FindByName("MusicToggle")
            ->FindChild("Knob")
            ->GetComponent<RectTransform>()
            ->anchoredPosition()
            .x;
    };
    auto words = [&] {
        return engine().FindByName("MusicToggle")->FindChild("State")->GetComponent<Text>()->text;
    };
    auto green = [&] {
        const Color c = engine().FindByName("MusicToggle")->FindChild("Track")->GetComponent<Image>()->color;
        return c.g > c.r + 0.2f;
    };
    const Toggle& music = *engine().FindByName("MusicToggle")->GetComponent<Toggle>();
    ASSERT_TRUE(music.isOn);
    EXPECT_GT(knobX(), 0);
    EXPECT_EQ(words(), "ON");
    EXPECT_TRUE(green());
    Click("MusicToggle");
    EXPECT_FALSE(music.isOn);
    Frames(2);
    EXPECT_GT(knobX(), 0) << "the knob jumped instead of sliding";
    Wait(0.5);
    EXPECT_LT(knobX(), 0) << "the knob did not move to the off side";
    EXPECT_EQ(words(), "OFF");
    EXPECT_FALSE(green());
    const struct {
        const char* label;
        const char* text;
    } captions[] = {{"MusicToggleLabel", "Music"},
                    {"MusicSliderLabel", "Music volume"},
                    {"SoundToggleLabel", "Sound"},
                    {"SoundsSliderLabel", "Sound volume"}};
    for (const auto& c : captions) {
        GameObject* label = engine().FindByName(c.label);
        ASSERT_TRUE(label) << c.label;
        EXPECT_EQ(label->GetComponent<Text>()->text, c.text);
    }
    const auto y = [&](const char* name) {
        return engine().FindByName(name)->GetComponent<RectTransform>()->ScreenRect().y;
    };
    EXPECT_GT(y("MusicToggle"), y("MusicSlider"));
    EXPECT_GT(y("MusicSlider"), y("SoundToggle"));
    EXPECT_GT(y("SoundToggle"), y("SoundsSlider"));
}

// While the consent form is drawn over the main menu, keys do not reach the menu under it.
TEST_F(WindowGameTest, KeysPressedUnderTheConsentFormDoNotReachTheGame) {
    std::string error;
    ASSERT_TRUE(app().SetSetting("consentGeography", "eea", &error)) << error;
    app().Boot();
    Wait(2.5);
    ASSERT_TRUE(app().primaryAds().consentDialog()) << "no consent form to test under";
    ASSERT_EQ(engine().activeSceneName(), "0_MainMenu");
    TapKey(SDLK_ESCAPE);
    Frames(2);
    EXPECT_FALSE(Active("ExitDialog"));
}

// A mouse click and a touch, each down and up inside one frame, press a button once.
TEST_F(WindowGameTest, AClickOrATouchInsideOneFramePressesOnce) {
    Open("0_MainMenu");
    Click("BtnSettings");
    Wait(1);
    ASSERT_TRUE(Active("SettingsPanel"));
    Click("BtnSettingsOk");
    Frames(2);
    EXPECT_FALSE(Active("SettingsPanel"));
    Touch("BtnSettings");
    Wait(1);
    EXPECT_TRUE(Active("SettingsPanel"));
}

// P (or Start) is the pause button's and the pause panel's Resume: it acts only while one of them could
// be tapped, never under a panel or the loading screen.
TEST_F(WindowGameTest, ThePauseKeyActsOnlyThroughAButtonAPlayerCouldTap) {
    StartLevelOne();
    TapKey(SDLK_p);
    EXPECT_TRUE(Active("PausePanel"));
    EXPECT_EQ(engine().time().timeScale, 0);
    Pad(SDL_CONTROLLER_BUTTON_START, true);
    Pad(SDL_CONTROLLER_BUTTON_START, false);
    Frames(1);
    EXPECT_FALSE(Active("PausePanel")) << "Start did not resume";
    EXPECT_EQ(engine().time().timeScale, 1);
}

// After a lost level, Replay or Menu shows the loading panel; the pause key pressed then must not stop
// time under it, or its continue button would never become pressable.
TEST_F(WindowGameTest, ThePauseKeyUnderTheLoadingPanelLeavesItsContinueToComeUp) {
    const struct {
        const char* outcome;
        const char* panel;
        const char* way;
        const char* next;
    } cases[] = {
        {"time over", "TimeOverPanel", "ReplayBtn", "LoadingNextBtn_Replay"},
        {"failed", "LevelFailedPanel", "MenuBtn", "LoadingNextBtn_MainMenu"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.outcome) + ", " + c.way;
        StartLevelOne();
        GamePlayScript* level = GamePlayScript::Static;
        ASSERT_TRUE(level);
        if (std::string(c.outcome) == "time over")
            level->Count = 1.5f;
        else
            level->LevelFail();
        Wait(1.5);
        ASSERT_TRUE(Active(c.panel)) << what;
        TapKey(SDLK_p);
        EXPECT_FALSE(Active("PausePanel")) << what << ": paused under the outcome panel";
        Click(c.way);
        ASSERT_TRUE(Active("LoadingPanel")) << what;
        TapKey(SDLK_p);
        Pad(SDL_CONTROLLER_BUTTON_START, true);
        Pad(SDL_CONTROLLER_BUTTON_START, false);
        Frames(1);
        EXPECT_EQ(engine().time().timeScale, 1)
            << what << ": the pause key stopped time under the loading panel";
        EXPECT_FALSE(Interactable(c.next)) << what;
        WaitLong(7.2);
        EXPECT_TRUE(Interactable(c.next)) << what << ": the continue button stayed grey";
    }
}

// The rewarded refill in the window: the advertisement stays up until its countdown is over and the
// player closes it; watched to the end it earns the reward and the reward panel shows.
TEST_F(WindowGameTest, TheRewardedAdStaysUntilThePlayerClosesItAndThenRewards) {
    BootToMainMenu();
    StartLevelOne();
    Click("WatchVideoBtn");
    ASSERT_TRUE(Active("PermissionForAd"));
    Click("YesBtn");
    Frames(2);
    ASSERT_TRUE(app().primaryAds().openFullScreenAd()) << "no advertisement opened";
    WaitLong(2);
    ASSERT_TRUE(app().primaryAds().openFullScreenAd()) << "it closed by itself";
    EXPECT_GT(app().primaryAds().openFullScreenAd()->secondsLeft, 0);
    const Rect close = AdCloseButtonRect(kWidth, kHeight);
    const SDL_Point corner{static_cast<int>(close.center().x), kHeight - static_cast<int>(close.center().y)};
    MouseAt(corner);
    EXPECT_TRUE(app().primaryAds().openFullScreenAd()) << "closed during the countdown";
    WaitLong(3.5);
    MouseAt(corner);
    Frames(2);
    EXPECT_FALSE(app().primaryAds().openFullScreenAd());
    EXPECT_TRUE(Active("youAreRewarded")) << "no reward panel";
}

}  // namespace
}  // namespace kr
