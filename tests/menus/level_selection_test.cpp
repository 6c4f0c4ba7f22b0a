/*
 * Opens the level selection on a prepared store and checks its locks, its highlight and the way
 * into a level. Two stored numbers drive it: "Level" is the highest unlocked level and
 * "levelConditions" the level to play. They must be set before the scene opens, since it reads
 * them then. Pressing a level changes only the choice in memory; the start button stores it, and
 * only for an unlocked level.
 */
#include "menus/LevelSelection.h"
#include "menus/menu_fixture.h"
#include "platform/audio.h"

namespace kr::testing {
namespace {

class LevelSelectionTest : public MenuTest {
protected:
    // Looked up on each call, so no test holds on to a component across a scene change.
    LevelSelection& selection() { return *engine().FindComponent<LevelSelection>(); }
    // Empty references are skipped, and a lock under an inactive parent does not count as visible.
    int VisibleLocks() {
        int n = 0;
        for (const ObjectRef& lock : selection().locks) n += lock && lock->activeInHierarchy();
        return n;
    }
    // Levels count from 1 and the list from 0. The chosen level is drawn at 0.7, the others at
    // 0.75.
    float Scale(int level) { return selection().levels.at(level - 1)->transform().localScale().x; }
};

TEST_F(LevelSelectionTest, FreshInstallUnlocksAndHighlightsLevelOne) {
    Open("1_LevelSelection");
    EXPECT_EQ(store().GetInt("Level"), 1);
    EXPECT_EQ(store().GetInt("levelConditions"), 1);
    ASSERT_EQ(selection().levels.size(), 8u);
    ASSERT_EQ(selection().locks.size(), 8u);
    EXPECT_FALSE(selection().locks[0]->activeSelf());
    EXPECT_EQ(VisibleLocks(), 7);
    EXPECT_FLOAT_EQ(Scale(1), 0.7f);
    for (int level = 2; level <= 8; ++level) EXPECT_FLOAT_EQ(Scale(level), 0.75f) << level;
    EXPECT_FALSE(Active("LoadingPanel"));
}

// Eight levels less the unlocked ones: Level 4 leaves 4 locks. Level 9, one past the last, still
// leaves 0.
TEST_F(LevelSelectionTest, LocksFollowTheHighestUnlockedLevel) {
    struct Case {
        int level, conditions, visibleLocks;
    } cases[] = {{1, 1, 7}, {4, 3, 4}, {8, 8, 0}, {9, 8, 0}};
    for (const Case& c : cases) {
        store().SetInt("Level", c.level);
        store().SetInt("levelConditions", c.conditions);
        Open("1_LevelSelection");
        EXPECT_EQ(VisibleLocks(), c.visibleLocks) << "Level " << c.level;
        EXPECT_EQ(selection().levelNum, c.conditions);
        EXPECT_FLOAT_EQ(Scale(c.conditions), 0.7f) << "Level " << c.level;
    }
}

// Waiting 4 s outlasts the 3 s after which the next button opens for an unlocked level, so a
// button still closed means that the wait never began.
TEST_F(LevelSelectionTest, ALockedLevelCanBeChosenButStartOnlyLogs) {
    store().SetInt("Level", 2);
    store().SetInt("levelConditions", 2);
    Open("1_LevelSelection");
    Mark();
    Press("Level5");
    EXPECT_EQ(selection().levelNum, 5);
    EXPECT_FLOAT_EQ(Scale(5), 0.7f);
    EXPECT_FLOAT_EQ(Scale(2), 0.75f);
    EXPECT_TRUE(Traced("sound cue N_P_BtnSoun"));

    Mark();
    Press("BtnStart");
    EXPECT_TRUE(Traced("log info Level Selected 5"));
    EXPECT_FALSE(Traced("sound cue ButtonSound"));
    EXPECT_FALSE(Active("LoadingPanel"));
    EXPECT_EQ(store().GetInt("levelConditions"), 2);
    Wait(4);
    EXPECT_FALSE(selection().NextButton->interactable);
}

// 179 frames are just short of 3 s and the 180th completes it, which pins the wait to the frame.
// One more frame after the press lets the requested scene load.
TEST_F(LevelSelectionTest, NextButtonWaitsThreeSecondsThenOpensTheLevel) {
    store().SetInt("Level", 3);
    Open("1_LevelSelection");
    Press("Level3");
    Mark();
    Press("BtnStart");
    EXPECT_TRUE(Traced("log info Level Selected 3"));
    EXPECT_TRUE(Traced("sound cue ButtonSound"));
    EXPECT_EQ(store().GetInt("levelConditions"), 3);
    EXPECT_TRUE(Active("LoadingPanel"));

    Button& next = *selection().NextButton.get();
    Frames(179);
    EXPECT_FALSE(next.Press()) << "not yet 3 s";
    Frames(1);
    EXPECT_TRUE(next.interactable);
    Mark();
    EXPECT_TRUE(next.Press());
    Frames(1);
    EXPECT_TRUE(Traced("scene load 2_GamePlay"));
    EXPECT_FALSE(Traced("sound cue ButtonSound")) << "next plays no cue";
}

// Both are set to their paused state beforehand, so the checks cannot pass on default values.
TEST_F(LevelSelectionTest, OpeningAfterAPausedLevelRestoresTimeAndAudio) {
    engine().SetTimeScale(0);
    engine().listener().SetPaused(true);
    Open("1_LevelSelection");
    EXPECT_EQ(engine().time().timeScale, 1);
    EXPECT_FALSE(engine().listener().paused());
}

// The scene changes on the frame after the press, so one frame must run before the name is read.
TEST_F(LevelSelectionTest, BackReturnsToTheMainMenuWithAClick) {
    Open("1_LevelSelection");
    Mark();
    Press("BtnBack");
    Frames(1);
    EXPECT_EQ(engine().activeSceneName(), "0_MainMenu");
    EXPECT_TRUE(Traced("sound cue ButtonSound"));
}

}  // namespace
}  // namespace kr::testing
