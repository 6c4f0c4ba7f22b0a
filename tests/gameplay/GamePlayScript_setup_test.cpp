// The level controller's set-up: the level table, the intro dialog, the tutorial and the steering modes.
#include "gameplay/GamePlayScript_fixture.h"
#include "gameplay/GamePlayScript_scene.h"
#include "gameplay/LevelTable.h"
#include "platform/vehicle.h"

namespace kr::testing {
namespace {

// Bare scenes are registered once per test, and `Load` may then boot as many levels as the test
// wants. The accessors look everything up again on each call, so they follow the controller of the
// latest load.
class SetupTest : public GameplayTest {
protected:
    void Load(int level, int tutorial = 1) {
        store->SetInt("Tutorial", tutorial);
        store->SetInt("levelConditions", level);
        GameManager& run = GameManager::Instance();
        // `GameManager` is a shared instance that outlives a load. Without this reset, the true
        // left by level 3 could pass for the result of a later level.
        run.arrowFollow = false;
        engine.Boot(2);
        // Set-up runs in the first frame, so callers see a level that has already been placed, or
        // the tutorial already showing.
        Frames(1);
    }
    SetupTest() { RegisterBareScenes(engine); }
    GamePlayScript& gps() { return *GamePlayScript::Static; }
    // The name must exist in the loaded scene, as the lookup result is dereferenced unchecked.
    GameObject& Named(const std::string& name) { return *engine.FindByName(name); }
    std::vector<ObjectRef>& VanDogs() { return gps().Truck->GetComponent<DeliveryPointScript>()->VanDogs; }
};

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Angles compared modulo 360, as the scenario runner does.
void ExpectAngles(Vec3 actual, Vec3 expected) {
    auto same = [](float a, float b) {
        // A heading of -41 may read back as 319: the difference of 360 reduces to 0. A reading of
        // 359.995 against 0 leaves 359.995, and the shorter way round, 0.005, is what gets
        // compared.
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return std::min(d, 360 - d) < 0.01f;
    };
    // The three axes are joined in one check so that a failure prints the whole set of actual
    // angles.
    EXPECT_TRUE(same(actual.x, expected.x) && same(actual.y, expected.y) && same(actual.z, expected.z))
        << actual.x << " " << actual.y << " " << actual.z;
}

TEST_F(SetupTest, EachLevelPlacesTheVanAndItsFirstMarker) {
    for (int level = 1; level <= LevelTable::kCount; ++level) {
        SCOPED_TRACE(level);
        const LevelRow& row = *LevelTable::Find(level);
        Load(level);
        EXPECT_FLOAT_EQ(gps().Count, row.timeLimit);
        EXPECT_EQ(GameManager::Instance().arrowFollow, row.arrowToParking);
        ExpectNear(gps().Truck->transform().localPosition(), row.start + Vec3{0, LevelTable::kVanHeight, 0});
        ExpectAngles(gps().Truck->transform().eulerAngles(), {0, row.heading, 0});
        ExpectNear(Named(row.firstStop).transform().localPosition(), row.stopPosition);
        ExpectAngles(Named(row.firstStop).transform().eulerAngles(), row.stopRotation);
        for (int i = 0; i < LevelTable::kCount; ++i)
            EXPECT_EQ(gps().LPlay[i]->activeSelf(), i == level - 1) << "LPlay " << i;
        // Only level 2 starts with dogs aboard.
        EXPECT_EQ(VanDogs()[0]->activeSelf(), level == 2);
        EXPECT_EQ(VanDogs()[1]->activeSelf(), level == 2);
        EXPECT_FALSE(VanDogs()[2]->activeSelf());
    }
}

TEST_F(SetupTest, IntroDialogSlidesInThenOkUnfreezesAtOnceAndSlidesItOut) {
    Load(4);
    GameObject& dialog = Named("Level4");
    Seconds(0.5);
    // Half a second into a one-second slide the dialog is halfway between its parked place and the
    // origin. It is caught in motion, so the tolerance is far wider than the default.
    ExpectNear(dialog.transform().localPosition(), kDialogParked * 0.5f, 0.4f);
    Seconds(0.5);
    ExpectNear(dialog.transform().localPosition(), {0, 0, 0});
    EXPECT_TRUE(gps().onetime);

    // The canvas is switched off first, so finding it enabled afterwards can only be the work of
    // `BtnOk`.
    gps().canvas->GetComponent<Canvas>()->SetEnabled(false);
    gps().BtnOk();
    // Control is back before any frame has run; the player does not wait for the dialog to leave.
    EXPECT_FALSE(gps().onetime);
    EXPECT_TRUE(gps().Truck->GetComponent<VehicleController>()->inputEnabled());
    EXPECT_TRUE(gps().canvas->GetComponent<Canvas>()->enabled());
    // The clock was frozen until OK, so this is still the full 200 s of level 4.
    const float before = gps().Count;
    Seconds(0.2);
    ExpectNear(dialog.transform().localPosition(), {0, 10, 0});
    // The slide-out's completion unfreezes a second time with nothing more to do.
    Seconds(1);
    EXPECT_FALSE(gps().onetime);
    // The two waits add up to 1.2 s, so 200 becomes 198.8. A second unfreeze that restarted the
    // clock or made it run twice as fast would show up here.
    EXPECT_NEAR(gps().Count, before - 1.2f, 1e-3);
    // Other dialogs stay where the scene put them.
    ExpectNear(Named("Level3").transform().localPosition(), kDialogParked);
}

// An OK pressed while the dialog is still sliding in: the slide-out replaces the slide-in, so the dialog
// leaves the screen and stays out instead of being pulled back to the middle.
TEST_F(SetupTest, OkDuringTheSlideInStillTakesTheDialogOutOfView) {
    for (double pressAt : {0.0, 0.3, 0.79}) {
        SCOPED_TRACE(pressAt);
        Load(5);
        GameObject& dialog = Named("Level5");
        Seconds(pressAt);
        gps().BtnOk();
        Seconds(0.2);
        ExpectNear(dialog.transform().localPosition(), {0, 10, 0});
        Seconds(2);
        EXPECT_NEAR(dialog.transform().localPosition().y, 10, 1e-3);
        EXPECT_NEAR(dialog.transform().localPosition().x, 0, 1e-3);
    }
}

TEST_F(SetupTest, OutsideTheLevelRangeNothingIsPlacedAndOkOnlyUnfreezes) {
    for (int level : {0, 9, -1}) {
        SCOPED_TRACE(level);
        Load(level);
        EXPECT_FLOAT_EQ(gps().Count, 10);
        ExpectNear(gps().Truck->transform().localPosition(), {0, 0, 0});
        gps().BtnOk();
        EXPECT_FALSE(gps().onetime);
        Seconds(1);
        for (int i = 1; i <= 8; ++i)
            ExpectNear(Named("Level" + std::to_string(i)).transform().localPosition(), kDialogParked);
        for (auto& root : gps().LPlay) EXPECT_FALSE(root->activeSelf());
    }
}

TEST_F(SetupTest, FirstPlayShowsTheTutorialForFiveSecondsThenPlacesTheLevel) {
    // The stored 0 marks a first play, so the first frame opens the tutorial and leaves the level
    // unplaced.
    Load(1, 0);
    EXPECT_TRUE(gps().Tutorial->activeSelf());
    EXPECT_FLOAT_EQ(gps().Count, 10);
    ExpectNear(gps().Truck->transform().localPosition(), {0, 0, 0});
    // At 60 frames a second, 5 s are 300 frames counted from the end of `Load`. After 299 the
    // tutorial must still be up and the stored value untouched; the next frame ends it.
    Frames(299);
    EXPECT_TRUE(gps().Tutorial->activeSelf());
    EXPECT_EQ(store->GetInt("Tutorial"), 0);
    EXPECT_TRUE(gps().onetime);
    Frames(1);
    EXPECT_FALSE(gps().Tutorial->activeSelf());
    EXPECT_FLOAT_EQ(gps().Count, 90);
    ExpectNear(gps().Truck->transform().localPosition(), {460, 2.11f, 575});
    EXPECT_EQ(store->GetInt("Tutorial"), 1);
    // The trace shows that the value was written once, which reading the store alone could not
    // tell.
    EXPECT_EQ(Traced("store set Tutorial 1"), 1);
    // The next level goes straight to its placement.
    Load(2, store->GetInt("Tutorial"));
    // `Load` was given the value the tutorial itself had stored, so this follows the path of a
    // real second level.
    EXPECT_FALSE(gps().Tutorial->activeSelf());
    EXPECT_FLOAT_EQ(gps().Count, 80);
}

// The tutorial's skip button: the level is set up at once, and only once, so a player who already
// pressed OK and drove off is not put back at the start when the tutorial's 5 s are up.
TEST_F(SetupTest, AnEarlySkipSetsTheLevelUpOnceAndEndsTheTutorialWait) {
    Load(3, 0);
    gps().OnTutorialSkip();
    EXPECT_FALSE(gps().Tutorial->activeSelf());
    EXPECT_FLOAT_EQ(gps().Count, 160);
    EXPECT_EQ(store->GetInt("Tutorial"), 1);
    // 50 is a marker value: a second set-up would put 160 back. OK has not been pressed, so the
    // countdown does not change it either.
    gps().Count = 50;
    Seconds(5);
    EXPECT_FLOAT_EQ(gps().Count, 50);
}

TEST_F(SetupTest, AStoredTutorialValueOtherThanZeroOrOneDoesNeither) {
    Load(5, 7);
    EXPECT_FALSE(gps().Tutorial->activeSelf());
    EXPECT_FLOAT_EQ(gps().Count, 10);
    // Six seconds outlast the tutorial's five, so a placement that was merely delayed would have
    // happened by now.
    Seconds(6);
    EXPECT_FLOAT_EQ(gps().Count, 10);
}

TEST_F(SetupTest, ControlSwitchSelectsTheSteeringModeAndEachLevelStartsWithTheWheel) {
    Load(1);
    Toggle& toggle = *gps().ControlSwitch.get();
    toggle.SetIsOn(true);
    EXPECT_EQ(VehicleController::controlMode(), ControlMode::TouchButtons);
    toggle.SetIsOn(false);
    EXPECT_EQ(VehicleController::controlMode(), ControlMode::SteeringWheel);
    // The toggle is still off here, yet the call moves from the wheel to the buttons, so the
    // outcome is not simply read from `isOn`.
    gps().ControlBtn();
    EXPECT_EQ(VehicleController::controlMode(), ControlMode::TouchButtons);
    // The mode belongs to `VehicleController` as a whole and not to one van, so the touch buttons
    // chosen above would carry over if the new level did not select the wheel.
    Load(2);
    EXPECT_EQ(VehicleController::controlMode(), ControlMode::SteeringWheel);
}

}  // namespace
}  // namespace kr::testing
