// The level controller's lifecycle: countdown, time-over, outcomes and their precedence, the unlock,
// pause and resume, and the ways out through the loading panel.
#include <cmath>

#include "ads/MobAdsNetwork.h"
#include "analytics/AnalyticsReporter.h"
#include "audio/SoundsManager.h"
#include "core/_ProgressPrefs.h"
#include "gameplay/GamePlayScript_fixture.h"
#include "gameplay/GamePlayScript_scene.h"
#include "platform/render.h"

namespace kr::testing {
namespace {

// Boots the bare scene and reaches the controller through its static pointer. The helpers fetch it
// anew on each call, because loading a scene destroys the controller and a kept reference would
// dangle.
class GamePlayScriptTest : public GameplayTest {
protected:
    // Loads the bare scene for `level` with the tutorial already seen, and runs its first frame.
    void StartLevel(int level, int unlocked = 8) {
        // Everything the controller reads at start is stored before Boot. The default of 8
        // unlocked levels means a win in a test that is not about unlocking leaves "Level"
        // unchanged.
        store->SetInt("Tutorial", 1);
        store->SetInt("levelConditions", level);
        store->SetInt("Level", unlocked);
        RegisterBareScenes(engine);
        engine.Boot(2);
        Frames(1);
    }
    GamePlayScript& gps() { return *GamePlayScript::Static; }
    bool PopupShown(int index) { return gps().popups[index]->activeSelf(); }
    bool VanInput() { return gps().Truck->GetComponent<VehicleController>()->inputEnabled(); }
    Button& ButtonOf(const ObjectRef& o) { return *o->GetComponent<Button>(); }
};

// Time is stopped before the scene loads, so the scale of 1 afterwards has to come from the
// controller's own start.
TEST_F(GamePlayScriptTest, CreationPublishesTheControllerAndDestructionClearsIt) {
    engine.SetTimeScale(0);
    StartLevel(1);
    ASSERT_NE(GamePlayScript::Static, nullptr);
    EXPECT_EQ(engine.time().timeScale, 1);
    engine.LoadScene("0_MainMenu");
    Frames(1);
    EXPECT_EQ(GamePlayScript::Static, nullptr);
}

// Leaving a paused level by a way that is none of its buttons (the back key's scene switch) does not
// carry the stopped time into the next scene.
TEST_F(GamePlayScriptTest, APausedLevelLeftByASceneLoadGivesTimeBack) {
    StartLevel(1);
    gps().BtnOk();
    gps().BtnPause();
    ASSERT_EQ(engine.time().timeScale, 0);
    engine.LoadScene("0_MainMenu");
    Frames(1);
    EXPECT_EQ(engine.time().timeScale, 1);
}

TEST_F(GamePlayScriptTest, FirstFrameFreezesTheLevelAndSelectsTheWheel) {
    // The control mode is static and outlives a scene, so it is set to the other value first to
    // prove that the first frame changes it.
    VehicleController::SetControlMode(ControlMode::TouchButtons);
    StartLevel(3);
    EXPECT_TRUE(gps().onetime);
    EXPECT_FALSE(gps().twotime);
    EXPECT_FALSE(VanInput());
    EXPECT_EQ(VehicleController::controlMode(), ControlMode::SteeringWheel);
    // Frozen: the intro waits for its OK and the clock does not move.
    Seconds(3);
    // 160 is level 3's full time limit, so not even one frame was counted.
    EXPECT_FLOAT_EQ(gps().Count, 160);
}

// Fractions are cut off, not rounded: 65.5 gives 01:05, and 3599.9 gives 59:59 where rounding
// would give 60:00.
TEST_F(GamePlayScriptTest, TimerShowsWholeMinutesAndSeconds) {
    struct Case {
        float count;
        const char* shown;
    } cases[] = {{65.5f, "01:05"}, {59.5f, "00:59"},   {0.5f, "00:00"},
                 {600, "10:00"},   {3599.9f, "59:59"}, {1, "00:01"}};
    for (const Case& c : cases) EXPECT_EQ(GamePlayScript::FormatTime(c.count), c.shown) << c.count;
}

TEST_F(GamePlayScriptTest, TheFrameBelowOneSecondShowsZeroAndTimeOverComesOnTheNextFrameOnce) {
    StartLevel(0);  // outside 1..8: Count keeps its 10 s
    gps().BtnOk();
    int frames = 0;
    // At 60 frames a second, going from 10 to below 1 takes about 540 frames. The cap of 1000 ends
    // the loop if the clock never moves.
    while (gps().Count >= 1 && frames < 1000) {
        Frames(1);
        ++frames;
    }
    // The frame that takes Count below 1 only writes the text; the outcome is recorded by the next
    // one.
    EXPECT_EQ(gps().timer->text, "00:00");
    EXPECT_FALSE(PopupShown(GamePlayScript::kTimeOver));
    EXPECT_FALSE(GameManager::Instance().timeover);

    Frames(1);
    EXPECT_TRUE(GameManager::Instance().timeover);
    EXPECT_TRUE(PopupShown(GamePlayScript::kTimeOver));
    EXPECT_TRUE(listener.paused());
    EXPECT_EQ(engine.time().timeScale, 0);
    EXPECT_TRUE(gps().twotime);
    EXPECT_FALSE(VanInput());

    // The clock stays below 1 for these 120 frames, so a time-over handled again each frame would
    // add more trace entries.
    Frames(120);
    EXPECT_EQ(Traced("timescale 0"), 1);
    EXPECT_EQ(Traced("audio pause on"), 1);
}

// Which panel the player sees when two outcomes are recorded one after the other.
TEST_F(GamePlayScriptTest, TheFirstOutcomeRecordedIsTheOneShown) {
    // Every ordered pair of different outcomes is played on level 2 with level 2 as the highest
    // unlocked. The second outcome must not open its panel over the first.
    enum Outcome { Win, Fail, TimeOut };
    struct Case {
        Outcome first, second;
        int shown, notShown;
    } cases[] = {
        {Win, Fail, GamePlayScript::kComplete, GamePlayScript::kFailed},
        {Fail, Win, GamePlayScript::kFailed, GamePlayScript::kComplete},
        {TimeOut, Win, GamePlayScript::kTimeOver, GamePlayScript::kComplete},
        {TimeOut, Fail, GamePlayScript::kTimeOver, GamePlayScript::kFailed},
        {Win, TimeOut, GamePlayScript::kComplete, GamePlayScript::kTimeOver},
        {Fail, TimeOut, GamePlayScript::kFailed, GamePlayScript::kTimeOver},
    };
    RegisterBareScenes(engine);
    store->SetInt("Tutorial", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "first " << c.first << " then " << c.second);
        GameManager& run = GameManager::Instance();
        // These flags live in GameManager, outside the scene. Left set, the outcome of the
        // previous case would suppress both outcomes of this one.
        run.gameover = run.timeover = run.win = false;
        run.CountForRateUs = 0;
        store->SetInt("levelConditions", 2);
        store->SetInt("Level", 2);
        engine.Boot(2);
        Frames(1);
        GamePlayScript& g = gps();
        g.BtnOk();
        auto apply = [&](Outcome o) {
            if (o == Win) g.LevelWin();
            if (o == Fail) {
                run.gameover = true;  // as the overturn watcher records it before it calls LevelFail
                g.LevelFail();
            }
            if (o == TimeOut) {
                // 0.5 is already below 1, so the single frame that follows is the one that records
                // time-over.
                g.Count = 0.5f;
                Frames(1);
            }
        };
        apply(c.first);
        apply(c.second);
        EXPECT_TRUE(g.popups[c.shown]->activeSelf());
        EXPECT_FALSE(g.popups[c.notShown]->activeSelf());
        // A win suppressed by an earlier outcome unlocks nothing and brings no rate-us count.
        const bool winShown = c.shown == GamePlayScript::kComplete;
        // With Win first, "Level" goes from 2 to 3 and the rate-us count from 0 to 1. With Win
        // second or absent, both keep their starting values.
        EXPECT_EQ(store->GetInt("Level"), winShown ? 3 : 2);
        EXPECT_EQ(run.CountForRateUs, winShown ? 1 : 0);
    }
}

// Level 4 is the highest unlocked, so a shown win would store 5. After the fail the win flag is
// still set, but the stored level stays at 4.
TEST_F(GamePlayScriptTest, ASuppressedWinStillReportsItsCompletionButNothingElse) {
    StartLevel(4, 4);
    gps().BtnOk();
    GameManager::Instance().gameover = true;
    gps().LevelFail();
    gps().LevelWin();
    EXPECT_TRUE(GameManager::Instance().win);
    EXPECT_EQ(store->GetInt("Level"), 4);
}

// A win leaves the time scale at 1, so the 0 seen here can only come from LevelFail, which stops
// time even when its panel is withheld.
TEST_F(GamePlayScriptTest, ASuppressedFailStillStopsTimeButReportsNothing) {
    StartLevel(2);
    gps().BtnOk();
    gps().LevelWin();
    gps().LevelFail();
    EXPECT_EQ(engine.time().timeScale, 0);
    EXPECT_FALSE(PopupShown(GamePlayScript::kFailed));
}

TEST_F(GamePlayScriptTest, AWinRecordedBeforeTimeRunsOutStillStopsTimeWithoutThePanel) {
    StartLevel(1);
    gps().BtnOk();
    // Set directly instead of through LevelWin, so no panel is open yet when the clock runs out.
    // The flag alone is enough to hold back the time-over panel.
    GameManager::Instance().win = true;  // the mission trigger's entry, before its closing walk ends
    gps().Count = 0.5f;
    Frames(1);
    EXPECT_TRUE(GameManager::Instance().timeover);
    EXPECT_TRUE(listener.paused());
    EXPECT_EQ(engine.time().timeScale, 0);
    EXPECT_FALSE(PopupShown(GamePlayScript::kTimeOver));
}

TEST_F(GamePlayScriptTest, WinShowsItsPanelAndUnlocksWhileTheWorldMovesOn) {
    StartLevel(5, 5);
    gps().BtnOk();
    gps().LevelWin();
    EXPECT_TRUE(PopupShown(GamePlayScript::kComplete));
    EXPECT_FALSE(PopupShown(GamePlayScript::kCompleteLast));
    EXPECT_FALSE(VanInput());
    EXPECT_EQ(engine.time().timeScale, 1);  // the world moves on behind the panel
    EXPECT_EQ(store->GetInt("Level"), 6);
}

// There is no level 9 to unlock, so the stored value stays at 8 and the other completion panel is
// used.
TEST_F(GamePlayScriptTest, WinningTheLastLevelShowsTheFinalPanel) {
    StartLevel(8, 8);
    gps().BtnOk();
    gps().LevelWin();
    EXPECT_TRUE(PopupShown(GamePlayScript::kCompleteLast));
    EXPECT_FALSE(PopupShown(GamePlayScript::kComplete));
    EXPECT_EQ(store->GetInt("Level"), 8);
}

// Unlocking needs the played level to equal the stored one: 3 and 3 give 4, while replaying level
// 2 with 4 unlocked changes nothing. The result is capped at 8.
TEST_F(GamePlayScriptTest, OnlyAWinOfTheHighestUnlockedLevelUnlocksTheNext) {
    struct Case {
        int unlocked, played, after;
    } cases[] = {{3, 3, 4}, {4, 2, 4}, {8, 8, 8}, {7, 7, 8}, {1, 1, 2}};
    // One boot serves all the cases, because OpenLock reads both stored values afresh on each
    // call.
    StartLevel(1);
    for (const Case& c : cases) {
        store->SetInt("Level", c.unlocked);
        store->SetInt("levelConditions", c.played);
        gps().OpenLock();
        EXPECT_EQ(store->GetInt("Level"), c.after) << "Level " << c.unlocked << ", playing " << c.played;
    }
}

TEST_F(GamePlayScriptTest, EveryThirdShownWinBringsTheRateUsPromptWhileNotRated) {
    StartLevel(1);
    for (int win = 1; win <= 6; ++win) {
        // Hidden before each call, otherwise the prompt from win 3 would still be showing at win
        // 4.
        gps().popups[GamePlayScript::kRateUs]->SetActive(false);
        gps().CheckForRateUs();
        EXPECT_EQ(PopupShown(GamePlayScript::kRateUs), win % 3 == 0) << "win " << win;
    }
    gps().popups[GamePlayScript::kRateUs]->SetActive(false);
    store->SetInt("Rate", 1);
    for (int win = 1; win <= 3; ++win) gps().CheckForRateUs();
    EXPECT_FALSE(PopupShown(GamePlayScript::kRateUs));
    EXPECT_EQ(GameManager::Instance().CountForRateUs, 0);
}

TEST_F(GamePlayScriptTest, PauseStopsTimeAndResumeGivesControlBack) {
    StartLevel(1);
    gps().BtnOk();
    Seconds(1);
    gps().BtnPause();
    EXPECT_TRUE(PopupShown(GamePlayScript::kPause));
    EXPECT_EQ(engine.time().timeScale, 0);
    EXPECT_FALSE(VanInput());
    // Sampled after the pause. Frames still run for the next 2 seconds, but with a time scale of 0
    // they take nothing off Count.
    const float frozen = gps().Count;
    Seconds(2);
    EXPECT_FLOAT_EQ(gps().Count, frozen);

    gps().BtnResume();
    EXPECT_FALSE(PopupShown(GamePlayScript::kPause));
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_TRUE(VanInput());
    Seconds(1);
    EXPECT_LT(gps().Count, frozen);
}

// The win left time running, so BtnPause is what stops it here, even though it opens no panel.
TEST_F(GamePlayScriptTest, PauseOverAnOutcomeOpensNoPausePanel) {
    StartLevel(1);
    gps().BtnOk();
    gps().LevelWin();
    gps().BtnPause();
    EXPECT_FALSE(PopupShown(GamePlayScript::kPause));
    EXPECT_EQ(engine.time().timeScale, 0);
}

TEST_F(GamePlayScriptTest, SkyTurnsWithGameTimeAndStopsWhilePaused) {
    StartLevel(1);
    gps().speedMultiplier = 3;
    Seconds(1);
    const auto& sky = *engine.renderSettings().skybox;
    // The angle is total game time multiplied by the speed, so one second at 3 turns the sky by
    // about 3 degrees.
    EXPECT_NEAR(sky.GetFloat("_Rotation"), engine.time().time * 3, 1e-3);
    gps().BtnPause();
    // Lets one paused frame pass before sampling, so the comparison is between two frames that
    // both ran while stopped.
    Frames(1);
    const float paused = sky.GetFloat("_Rotation");
    Seconds(1);
    EXPECT_FLOAT_EQ(sky.GetFloat("_Rotation"), paused);
}

// Each leave button: its own continue button shows, unpressable for 7 s of game time, then it loads
// the destination.
TEST_F(GamePlayScriptTest, ContinueButtonsWaitSevenSecondsThenLeave) {
    // Member pointers let one body test all three exits: the method to call, the button that
    // should show and the scene it should load.
    struct Case {
        void (GamePlayScript::*leave)();
        ObjectRef GamePlayScript::*shown;
        const char* destination;
    } cases[] = {
        {&GamePlayScript::BtnNextLevel, &GamePlayScript::LoadingNextBtn_Selection, "1_LevelSelection"},
        {&GamePlayScript::BtnMenu, &GamePlayScript::LoadingNextBtn_MainMenu, "0_MainMenu"},
        {&GamePlayScript::BtnReplay, &GamePlayScript::LoadingNextBtn_Replay, "2_GamePlay"},
    };
    RegisterBareScenes(engine);
    store->SetInt("Tutorial", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        engine.Boot(2);
        Frames(1);
        GamePlayScript& g = gps();
        (g.*c.leave)();
        EXPECT_TRUE(g.loading->activeSelf());
        EXPECT_FALSE(g.Truck->activeSelf());
        for (auto button : {&GamePlayScript::LoadingNextBtn_Selection,
                            &GamePlayScript::LoadingNextBtn_MainMenu, &GamePlayScript::LoadingNextBtn_Replay})
            EXPECT_EQ((g.*button)->activeSelf(), button == c.shown);
        Button& next = ButtonOf(g.*c.shown);
        // 7 seconds at 60 frames a second are 420 frames. After 419 a press is still refused, and
        // the next frame enables the button.
        Frames(419);
        EXPECT_FALSE(next.Press());
        Frames(1);
        EXPECT_TRUE(next.interactable);
        EXPECT_TRUE(next.Press());
        // The scene change happens on the next frame and destroys the old controller, so neither g
        // nor next may be used after this.
        Frames(1);
        EXPECT_EQ(engine.activeSceneName(), c.destination);
        EXPECT_EQ(Traced(std::string("scene loaded ") + c.destination) > 0, true);
    }
}

// The wait counts game time, which LevelFail has stopped, so even 10 seconds of frames bring it no
// nearer to its end.
TEST_F(GamePlayScriptTest, NextLevelOverAStoppedWorldNeverBecomesPressable) {
    StartLevel(2);
    gps().BtnOk();
    GameManager::Instance().gameover = true;
    gps().LevelFail();  // time scale 0
    gps().BtnNextLevel();
    Seconds(10);
    EXPECT_FALSE(ButtonOf(gps().LoadingNextBtn_Selection).interactable);
    // Menu and replay set the time scale to 1 themselves, so they work from any panel.
    gps().BtnMenu();
    Seconds(7);
    EXPECT_TRUE(ButtonOf(gps().LoadingNextBtn_MainMenu).interactable);
}

TEST_F(GamePlayScriptTest, MissingManagersRemoveOnlyTheirEffects) {
    StartLevel(3, 3);
    // Confirms that the managers really are absent; otherwise the calls below would not exercise
    // the paths without them.
    ASSERT_EQ(MobAdsNetwork::instance, nullptr);
    ASSERT_EQ(AnalyticsReporter::instance, nullptr);
    ASSERT_EQ(SoundsManager::instance, nullptr);
    gps().BtnOk();
    gps().BtnPause();
    gps().BtnResume();
    gps().LevelWin();
    EXPECT_TRUE(PopupShown(GamePlayScript::kComplete));
    EXPECT_EQ(store->GetInt("Level"), 4);
}

}  // namespace
}  // namespace kr::testing
