// The autopilot at the wheel of the real game, headless: it wins a level through the vehicle
// controller alone, waits out a parking stop, and plays the menus from a first launch into a level.
#include <gtest/gtest.h>

#include "autopilot/autopilot_menu_player.h"
#include "autopilot/autopilot_van.h"
#include "core/GameManager.h"
#include "gameplay/GamePlayScript.h"
#include "menus/menu_fixture.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace kr {
namespace {

// Starts levels through the stored progress and the intro's button, then runs the game frame by
// frame with the pilot at the wheel. The tests lend the pilot to the engine as a plain pointer and
// take it back at the end, since the pilot is destroyed before the base fixture.
class AutopilotDriveTest : public testing::MenuTest {
protected:
    // Level `n` set up as after its intro's OK, the tutorial long done.
    void StartLevel(int n) {
        // The store is filled before the scene opens, so the level starts from these values.
        store().SetInt("levelConditions", n);
        store().SetInt("Level", n);
        store().SetInt("Tutorial", 1);
        Open("2_GamePlay");
        Wait(1.5);
        // A failed ASSERT leaves this helper but not the test that called it, which then goes on
        // without a started level.
        ASSERT_TRUE(Press("Level" + std::to_string(n) + "_OK"));
    }
    // Frames until the level is won or `seconds` of game time pass; returns whether it was won.
    bool DriveUntilWon(double seconds, const std::function<void()>& eachFrame = {}) {
        const auto drive = [&](double) {
            Frames(1);
            if (eachFrame) eachFrame();
        };
        const auto won = [] { return GameManager::Instance().win; };
        return test::StepUntil(drive, won, seconds);
    }
    GameObject& Van() { return Object("Police_Van"); }

    VanAutopilot pilot;
};

TEST_F(AutopilotDriveTest, DrivesLevelOneToItsDeliveryPointUpright) {
    StartLevel(1);
    engine().AddSystem(&pilot);
    float lowestUp = 1;
    // The y of the van's up vector is the cosine of its lean, so staying above 0.9 means never
    // tipping more than about 26 degrees. The lowest value of the whole drive is kept, so a brief
    // tilt counts too.
    EXPECT_TRUE(DriveUntilWon(60, [&] { lowestUp = std::min(lowestUp, Van().transform().up().y); }));
    EXPECT_GT(lowestUp, 0.9f) << "the van leaned over";
    // Count is the time left: more than 60 of 90 s means the level took less than 30.
    EXPECT_GT(GamePlayScript::Static->Count, 60) << "well inside the 90 s";
    engine().RemoveSystem(&pilot);
}

TEST_F(AutopilotDriveTest, WaitsWhileAParkingStopHoldsTheVanThenDrivesOnToTheDeliveryPoint) {
    StartLevel(3);
    engine().AddSystem(&pilot);
    int heldFrames = 0;
    bool drivenWhileHeld = false;
    EXPECT_TRUE(DriveUntilWon(150, [&] {
        auto* body = Van().GetComponent<Rigidbody>();
        // A kinematic body is how a held van shows. Frames in which it drives freely are skipped.
        if (!body->isKinematic()) return;
        ++heldFrames;
        drivenWhileHeld |= Van().GetComponent<VehicleController>()->throttle() != 0;
    }));
    EXPECT_GT(heldFrames, 3 * 60) << "the parking stop's 3 s and the closing walk";
    EXPECT_FALSE(drivenWhileHeld);
    EXPECT_FALSE(GameManager::Instance().arrowFollow) << "the parking point was reached first";
    engine().RemoveSystem(&pilot);
}

TEST_F(AutopilotDriveTest, LetsGoOfTheControlsWhenReleased) {
    StartLevel(1);
    // Here the pilot is ticked by hand and not added as a system; otherwise the engine could tick
    // it again and undo the release.
    pilot.Tick(engine());
    Frames(1);
    pilot.Tick(engine());
    auto* vehicle = Van().GetComponent<VehicleController>();
    EXPECT_GT(vehicle->throttle(), 0);
    pilot.Release(engine());
    EXPECT_EQ(vehicle->throttle(), 0);
    EXPECT_EQ(vehicle->steering(), 0);
    EXPECT_EQ(vehicle->brake(), 0);
}

TEST_F(AutopilotDriveTest, PlaysTheMenusFromAFirstLaunchIntoTheChosenLevelClosingEveryAdvertisement) {
    app->primaryAds().SetPlayer({PlayerChoice::Stay, 0});
    app->secondAds().SetPlayer({PlayerChoice::Stay, 0});
    MenuPlayer player(app->primaryAds(), app->secondAds());
    player.SetLevel(1);
    app->Boot();
    bool adSeen = false;
    // Gives up after 3600 frames, a minute at 60 per second. It ends early once the gameplay
    // script exists and its onetime flag has dropped, which happens when the intro's OK is
    // pressed.
    for (int i = 0; i < 60 * 60 && !(GamePlayScript::Static && !GamePlayScript::Static->onetime); ++i) {
        player.Tick(engine());
        // Remembered as soon as it is seen, because the player closes the advertisement again and
        // none may be open at the end.
        adSeen |= app->primaryAds().openFullScreenAd().has_value();
        Frames(1);
    }
    EXPECT_EQ(engine().activeSceneName(), "2_GamePlay");
    ASSERT_NE(GamePlayScript::Static, nullptr);
    EXPECT_FALSE(GamePlayScript::Static->onetime)
        << "the intro's OK was pressed; last tap " << player.lastTap();
    EXPECT_EQ(store().GetInt("ConsentSet"), 1);
    EXPECT_EQ(store().GetInt("Policy"), 1);
    EXPECT_TRUE(adSeen) << "the level selection's interstitial";
    EXPECT_FALSE(app->primaryAds().openFullScreenAd().has_value());
}

}  // namespace
}  // namespace kr
