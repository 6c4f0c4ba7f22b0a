// Every panel and transition a player can reach, walked with taps only (and the phone's back key where
// only it opens a panel), at four screen shapes: from the first run's consent through the main menu's
// panels, the level selection and its locks, the tutorial, the intro, pause, every outcome with each of
// its ways out, the refill, the rate prompt, and every loading panel and its Continue. The finger taps
// the middle of what it means through the window's own hit-test, so a control drawn under another panel
// or an ad cannot be reached. After every step some tappable control must lead on within the waits the
// game has (Continue's 7 s, the ad's countdown).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "support/finger.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

// A person reads what comes up before tapping.
constexpr double kReading = 0.5;
// The longest a player waits for a way on: the loading panel's 7 s of game time after an advertisement
// whose close button shows after 5 s, with room to spare.
constexpr double kPatience = 15;
// The clock of level 1 runs out after 90 s.
constexpr double kLevelClock = 100;

struct ScreenSize {
    int width, height;
};

class Journey {
public:
    explicit Journey(ScreenSize size) : app_(dir_.path()), finger_(app_) {
        app_.engine().screen().width = size.width;
        app_.engine().screen().height = size.height;
        // A person closes each advertisement: no simulated viewer does it for them.
        app_.primaryAds().SetPlayer({PlayerChoice::Stay, 0});
        app_.secondAds().SetPlayer({PlayerChoice::Stay, 0});
        if (const char* trace = std::getenv("KR_JOURNEY_TRACE")) app_.trace().WriteTo(trace);
        app_.Boot();
    }

    std::vector<std::string> failures;

    // Taps `path` once it is tappable, then checks that the game still offers a way on.
    void Tap(const std::string& path) {
        if (!failures.empty()) return;
        finger_.Wait(kReading);
        const std::string where = finger_.Where();
        std::string blocked = finger_.Tap(path, kPatience);
        if (!blocked.empty()) return Fail("at " + where + ": " + blocked);
        ExpectWayOn("after tapping " + path);
    }

    // Taps `path` when it shows within a short while; nothing when it does not.
    void TapIfShown(const std::string& path, double seconds) {
        if (!failures.empty()) return;
        if (finger_.WaitFor([&] { return finger_.Tappable(path); }, seconds)) Tap(path);
    }

    void Back() {
        if (!failures.empty()) return;
        app_.device().SetBackKeyHeld(true);
        finger_.Frame();
        app_.device().SetBackKeyHeld(false);
        finger_.Frame();
        ExpectWayOn("after the back key");
    }

    // The game itself brings an outcome (a win, a roll-over); the walk goes on by taps.
    void Outcome(const char* operation) {
        if (!failures.empty()) return;
        std::string error;
        if (!GamePlayScript::Static || !Engine::CallMethod(*GamePlayScript::Static, operation, {}, &error))
            return Fail(std::string("cannot run ") + operation + " " + error);
        finger_.Frame();
        ExpectWayOn(std::string("after ") + operation);
    }

    // Waits for the scene; the walk fails when it does not come.
    void ExpectScene(const std::string& scene, double seconds = kPatience) {
        if (!failures.empty()) return;
        if (!finger_.WaitFor([&] { return app_.engine().activeSceneName() == scene; }, seconds))
            Fail("expected " + scene + ", still at " + finger_.Where());
    }

    void ExpectShown(const std::string& path, bool shown) {
        if (!failures.empty()) return;
        finger_.Frame();
        if ((finger_.Find(path) != nullptr) != shown)
            Fail(path + (shown ? " is not shown" : " is shown") + " at " + finger_.Where());
    }

    void WaitFor(const std::string& path, double seconds) {
        if (!failures.empty()) return;
        if (!finger_.WaitFor([&] { return finger_.Find(path) != nullptr; }, seconds))
            Fail(path + " never showed at " + finger_.Where());
    }

    test::Finger& finger() { return finger_; }
    GameApp& app() { return app_; }

private:
    void ExpectWayOn(const std::string& when) {
        bool adUp = false;
        const bool found =
            finger_.WaitFor([&] { return !finger_.WaysOn(&adUp).empty() && !adUp; }, kPatience);
        if (!found) Fail(when + ": no tappable control leads on from " + finger_.Where() + Covered());
    }

    // The shown loading panel's Continue, when one is shown and a tap on it hits something else.
    std::string Covered() {
        std::string text;
        for (GameObject* c : finger_.LoadingContinues()) text += "; " + finger_.Blocked(c->name());
        return text;
    }

    void Fail(const std::string& what) { failures.push_back(what); }

    test::TempDir dir_;
    GameApp app_;
    test::Finger finger_;
};

// From the level selection into level `level`: its tile, Start, the loading panel's Next.
void StartLevel(Journey& j, int level) {
    j.ExpectScene("1_LevelSelection");
    j.Tap("Level" + std::to_string(level));
    j.Tap("BtnStart");
    j.Tap("LoadingPanel/NextButton");
    j.ExpectScene("2_GamePlay");
}

void Intro(Journey& j, int level) { j.Tap("Level" + std::to_string(level) + "_OK"); }

// A win, its rate prompt when it comes (every third win), and one way out of the complete panel.
void Win(Journey& j, const std::string& way) {
    j.Outcome("LevelWin");
    j.TapIfShown("RateUsPanel/NoBtn", 1);
    j.Tap("LevelCompletePanel/" + way);
}

void Walk(Journey& j) {
    // First run: the privacy question, its details, the answer; the consent form comes up over it and is
    // answered by a tap too; the main menu follows.
    j.Tap("ConsentPanel/BtnShowPrivacy");
    j.Tap("PrivacyPanel/BtnPrivacyOk");
    j.Tap("ConsentPanel/BtnConsentAccept");
    j.ExpectScene("0_MainMenu");
    // The privacy policy asks once on the first run.
    j.Tap("PolicyPanel/BtnAccept");

    // The main menu's panels, each opened and closed.
    j.Tap("BtnSettings");
    j.Tap("SettingsPanel/BtnSettingsOk");
    j.Tap("BtnPrivacyPolicy");
    j.Tap("PolicyPanel/BtnAccept");
    j.Back();  // only the back key opens the exit dialog
    j.Tap("ExitDialog/BtnNo");
    j.TapIfShown("MoreGamesButton", 3);
    j.TapIfShown("AdsPanel/CancelMoreGames", 1);
    j.Tap("BtnRateUs");

    // The level selection: a locked level does not start; back and in again.
    j.Tap("BtnPlay");
    j.ExpectScene("1_LevelSelection");
    j.Tap("Level2");
    j.Tap("BtnStart");
    j.ExpectShown("LoadingPanel", false);
    j.Tap("BtnBack");
    j.ExpectScene("0_MainMenu");
    j.Tap("BtnPlay");

    // The first play: the tutorial skipped, the intro, pause and resume.
    StartLevel(j, 1);
    j.Tap("TutorialPanel/TutorialSkipBtn");
    Intro(j, 1);
    j.Tap("PauseBtn");
    j.Tap("PausePanel/ResumeBtn");

    // The refill: declined once, then watched to the end, its confirmation.
    j.Tap("WatchVideoBtn");
    j.Tap("PermissionForAd/NoBtn");
    j.Tap("WatchVideoBtn");
    j.Tap("PermissionForAd/YesBtn");
    j.Tap("youAreRewarded/OkBtn");

    // Every way out of the pause panel.
    j.Tap("PauseBtn");
    j.Tap("PausePanel/ReplayBtn");
    j.Tap("LoadingNextBtn_Replay");
    Intro(j, 1);
    j.Tap("PauseBtn");
    j.Tap("PausePanel/MenuBtn");
    j.Tap("LoadingNextBtn_MainMenu");
    j.ExpectScene("0_MainMenu");
    j.Tap("BtnPlay");

    // Every way out of the complete panel (the third win brings the rate prompt).
    StartLevel(j, 1);
    Intro(j, 1);
    Win(j, "ReplayBtn");
    j.Tap("LoadingNextBtn_Replay");
    Intro(j, 1);
    Win(j, "MenuBtn");
    j.Tap("LoadingNextBtn_MainMenu");
    j.ExpectScene("0_MainMenu");
    j.Tap("BtnPlay");
    StartLevel(j, 1);
    Intro(j, 1);
    Win(j, "NextBtn");
    j.Tap("LoadingNextBtn_Selection");

    // Level 2 is open now. The refill offline (no video can be shown); then every way out of the failed
    // panel.
    StartLevel(j, 2);
    Intro(j, 2);
    j.app().device().SetReachability(Reachability::NotReachable);
    j.Tap("WatchVideoBtn");
    j.Tap("PermissionForAd/YesBtn");
    j.Tap("CheckInternet/OkBtn");
    j.app().device().SetReachability(Reachability::ViaLocalAreaNetwork);
    j.Outcome("LevelFail");
    j.Tap("LevelFailedPanel/ReplayBtn");
    j.Tap("LoadingNextBtn_Replay");
    Intro(j, 2);
    j.Outcome("LevelFail");
    j.Tap("LevelFailedPanel/MenuBtn");
    j.Tap("LoadingNextBtn_MainMenu");
    j.ExpectScene("0_MainMenu");

    // Every way out of the time-over panel: the clock of level 1 runs out.
    j.Tap("BtnPlay");
    StartLevel(j, 1);
    Intro(j, 1);
    j.WaitFor("TimeOverPanel", kLevelClock);
    j.Tap("TimeOverPanel/ReplayBtn");
    j.Tap("LoadingNextBtn_Replay");
    Intro(j, 1);
    j.WaitFor("TimeOverPanel", kLevelClock);
    j.Tap("TimeOverPanel/MenuBtn");
    j.Tap("LoadingNextBtn_MainMenu");
    j.ExpectScene("0_MainMenu");
}

class Journeys : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(Journeys, EveryPanelLeadsOnByTapsAndNothingIsCovered) {
    Journey journey(GetParam());
    Walk(journey);
    for (const std::string& failure : journey.failures) ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Screens, Journeys,
                         ::testing::Values(ScreenSize{800, 600}, ScreenSize{1280, 720},
                                           ScreenSize{2400, 1080}, ScreenSize{412, 915}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace kr
