// The stop protocol's rules around the journeys: the one-stop-at-a-time guard and the count of levels 7
// and 8, repeated stops, a lost level, marker order, pauses, and scenes that lack a piece.
#include "gameplay/DeliveryPointScript_fixture.h"

namespace kr::testing {
namespace {

using MissionRules = MissionScene;

// The second entry falls 1 s into the 3 s wait. Had it started a new wait, the van would be freed
// at 4 s and still be held at the check made at 3 s.
TEST_F(MissionRules, Levels7And8IgnoreAnEntryWhileTheirStopIsInProgress) {
    for (int level : {7, 8}) {
        SCOPED_TRACE("level " + std::to_string(level));
        StartLevel(level);
        Enter(*parking);
        Wait(1);
        Enter(*parking);  // the van is still held: ignored entirely, no new wait
        EXPECT_EQ(GameManager::Instance().ParkingCount, 1);
        Wait(2);
        EXPECT_FALSE(Held()) << "freed 3 s after the first entry";
        EXPECT_FALSE(mission->onetime);
        EXPECT_EQ(Seated(), 0b111);
        // The next entry is the second stop.
        Enter(*parking);
        EXPECT_EQ(GameManager::Instance().ParkingCount, 2);
        EXPECT_TRUE(unloadDogs->activeSelf());
        // Lets the second stop finish before the loop starts the next level on the same scene.
        Wait(3);
    }
}

// Level 7 has two parking stops and level 8 three, so the counts set here make the next entry one
// too many.
TEST_F(MissionRules, Levels7And8BeyondTheirLastStopHoldTheVanAndSeatEveryDogAgain) {
    struct Case {
        int level;
        int countBefore;
    };
    for (Case c : {Case{7, 2}, Case{8, 3}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        StartLevel(c.level);
        // Set after StartLevel, which resets the count to 0.
        GameManager::Instance().ParkingCount = c.countBefore;
        // A place no stop uses, so finding the marker still here proves that the entry did not
        // move it.
        parking->transform().SetLocalPosition({1, 2, 3});
        Enter(*parking);
        EXPECT_EQ(GameManager::Instance().ParkingCount, c.countBefore + 1);
        EXPECT_TRUE(Held());
        EXPECT_FALSE(ControlsShown());
        EXPECT_FALSE(loadDogs->activeSelf());
        EXPECT_FALSE(unloadDogs->activeSelf());
        Wait(3);
        EXPECT_FALSE(Held());
        EXPECT_TRUE(ControlsShown());
        EXPECT_EQ(Seated(), 0b111);
        EXPECT_FALSE(mission->onetime);
        ExpectNear(parking->transform().localPosition(), {1, 2, 3}, "ParkingPoint stays");
        // StartLevel does not hide seated dogs; left showing, they would make the next case's
        // 0b111 check pass by itself.
        for (GameObject* dog : vanDogs) dog->SetActive(false);
    }
}

// Unlike levels 7 and 8, these levels keep no count, so a second entry plays the same stop again
// instead of moving on to another.
TEST_F(MissionRules, Levels3To6RepeatTheirStopOnASecondEntry) {
    for (int level : {3, 4, 5, 6}) {
        SCOPED_TRACE("level " + std::to_string(level));
        StartLevel(level);
        Enter(*parking);
        // Covers level 6 as well, whose stop lasts only 1 s.
        Wait(3);
        ASSERT_FALSE(Held());
        // The first stop already left the arrow off and the group at its anchor. Both are
        // disturbed here so that the checks below can only pass if the second entry sets them
        // again.
        GameManager::Instance().arrowFollow = true;
        loadDogs->transform().SetLocalPosition({});
        Enter(*parking);
        EXPECT_TRUE(Held());
        EXPECT_FALSE(ControlsShown());
        EXPECT_FALSE(GameManager::Instance().arrowFollow);
        // Level 6 parks without dogs, so its group stays hidden and unmoved.
        EXPECT_EQ(loadDogs->activeSelf(), level != 6);
        if (level != 6) {
            EXPECT_NE(loadDogs->transform().localPosition(), Vec3{});
        }
        Wait(3);
        EXPECT_FALSE(Held());
        EXPECT_EQ(GameManager::Instance().ParkingCount, 0) << "only levels 7 and 8 count their stops";
        for (GameObject* dog : vanDogs) dog->SetActive(false);
    }
}

// Tries both markers on all eight levels, including the parking marker on levels 1 and 2, where it
// is no stop anyway.
TEST_F(MissionRules, NoMarkerCountsOnceTheLevelIsLost) {
    for (int level = 1; level <= 8; ++level) {
        for (GameObject* marker : {parking, delivery}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", " + marker->name());
            StartLevel(level);
            // Has to follow StartLevel, which clears the flag.
            GameManager::Instance().gameover = true;
            Enter(*marker);
            EXPECT_FALSE(Held());
            EXPECT_TRUE(ControlsShown());
            EXPECT_FALSE(GameManager::Instance().win);
            EXPECT_EQ(GameManager::Instance().ParkingCount, 0);
            EXPECT_FALSE(mission->onetime);
            // Outlasts the longest stop of 3 s, so a wait started in spite of the loss would show
            // its effects.
            Wait(4);
            EXPECT_FALSE(loadDogs->activeSelf() || unloadDogs->activeSelf());
            EXPECT_FALSE(WinShown());
            GameManager::Instance().gameover = false;
        }
    }
}

// Level 3 normally loads dogs at a parking stop first. Entering the closing marker straight away
// must still win, with no check that the earlier stop took place.
TEST_F(MissionRules, TheDeliveryPointClosesTheLevelWhateverStopsCameBefore) {
    StartLevel(3);
    Enter(*delivery);
    EXPECT_TRUE(GameManager::Instance().win);
    EXPECT_TRUE(unloadDogs->activeSelf());
    Wait(3);
    EXPECT_TRUE(WinShown());
}

// The lower-case name shows that markers are matched by exact case. Levels 1 and 2 have only a
// closing stop, and 0 and 9 lie outside the levels that have stops.
TEST_F(MissionRules, OtherVolumesAndLevelsWithoutParkingStopsLeaveTheVanAlone) {
    struct Case {
        int level;
        const char* volume;
    };
    for (Case c : {Case{4, "Terrain"}, Case{4, "parkingpoint"}, Case{1, "ParkingPoint"},
                   Case{2, "ParkingPoint"}, Case{0, "ParkingPoint"}, Case{9, "ParkingPoint"}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.volume);
        StartLevel(c.level);
        GameObject& volume = engine.CreateObject(c.volume);
        volume.AddComponent<Collider>();
        Enter(volume);
        EXPECT_FALSE(Held());
        EXPECT_TRUE(ControlsShown());
        EXPECT_FALSE(GameManager::Instance().win);
        // A leftover volume called ParkingPoint would share its name with the fixture's marker
        // when the next StartLevel looks that name up to move it.
        engine.Destroy(volume);
    }
}

TEST_F(MissionRules, AnUnknownLevelClosesHalfASecondAfterArrivalWithNoFigures) {
    StartLevel(9);
    // Seated beforehand so that the final 0b001 shows the closing stop neither seated nor removed
    // a dog.
    vanDogs[0]->SetActive(true);
    Enter(*delivery);
    EXPECT_FALSE(loadDogs->activeSelf() || unloadDogs->activeSelf());
    Wait(0.5 - test::kFrame);
    EXPECT_FALSE(WinShown());
    Frames(1);
    EXPECT_TRUE(WinShown());
    EXPECT_EQ(Seated(), 0b001);
}

// The wait counts scaled time: 1 s passes before the fail, the 5 s at scale 0 add nothing, and 2 s
// more complete the 3 s. The loss does not cancel the release.
TEST_F(MissionRules, TheWaitStandsStillWhileTimeIsStoppedAndStillFreesTheVanAfterAFail) {
    StartLevel(4);
    Enter(*parking);
    Wait(1);
    controller->LevelFail();  // stops time
    ASSERT_EQ(engine.time().timeScale, 0);
    Wait(5);
    EXPECT_TRUE(Held());
    EXPECT_EQ(Seated(), 0);
    engine.SetTimeScale(1);
    Wait(2);
    EXPECT_FALSE(Held());
    EXPECT_TRUE(ControlsShown());
    EXPECT_EQ(Seated(), 0b011);
    ExpectNear(parking->transform().localPosition(), {585.13f, 0, 783}, "ParkingPoint parked");
}

TEST_F(MissionRules, ADogGroupWithoutItsSecondWalkerStillClosesTheLevel) {
    StartLevel(2);
    // Index 1 is the unloading group, the one level 2 shows. Only active children are found, so
    // hiding the walker stands for a scene without it.
    walk2[1]->SetActive(false);
    Enter(*delivery);
    EXPECT_TRUE(Traced(
        "log error DeliveryPointScript: no active \"German_Shepherd_walk2\" in the dog group on show"));
    Wait(3);
    EXPECT_TRUE(WinShown());
    // StartLevel seated two dogs for level 2, so 0 proves they still left the van.
    EXPECT_EQ(Seated(), 0);
}

TEST_F(MissionRules, MoveDeliveryPointPlacesAnActiveObjectAndReportsAMissingOne) {
    StartLevel(1);
    const TypeInfo& type = mission->type();
    // Seven arguments: the name, three position values and three rotation values. The lookup goes
    // through the type's method table, unlike the direct call further down.
    const MethodInfo* move = type.FindMethod("moveDeliveryPoint", 7);
    ASSERT_NE(move, nullptr);
    std::string error;
    // Mixes integers and floats on purpose: integer values must be accepted for the coordinates
    // too.
    std::vector<Value> args = {Value::String("ParkingPoint"),
                               Value::Float(1.5),
                               Value::Int(2),
                               Value::Float(3),
                               Value::Int(0),
                               Value::Int(90),
                               Value::Int(0)};
    ASSERT_TRUE(move->invoke(mission, args, nullptr, &error)) << error;
    ExpectNear(parking->transform().localPosition(), {1.5f, 2, 3}, "position");
    ExpectAngles(parking->transform().eulerAngles(), {0, 90, 0}, "rotation");

    // Hidden objects are not found: the dog anchors can only be placed while their group shows.
    mission->moveDeliveryPoint("Load", {1, 1, 1}, {0, 0, 0});
    EXPECT_TRUE(
        Traced("log error DeliveryPointScript: moveDeliveryPoint found no active object named \"Load\""));
    // The group was created at the origin, so a zero position means the requested 1, 1, 1 was not
    // applied.
    ExpectNear(loadDogs->transform().localPosition(), {0, 0, 0}, "hidden group stays");
}

}  // namespace
}  // namespace kr::testing
