// The on-screen driving controls on the real gameplay HUD, driven as a finger would, and how touches, keys
// and pads combine into the van's controls.
#include "engine/device/sdl_touch_drive.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/game_app.h"
#include "engine/device/sdl_input.h"
#include "platform/render.h"
#include "platform/vehicle.h"
#include "support/step_frames.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

// Boots the real gameplay scene in a GameApp and runs a TouchDrive beside it. Tests hand touches
// straight to drive.Down, Move and Up under a finger number, then call Frames so that the scene
// and the drive both catch up.
class TouchDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the app is built, because SDL reads this hint when its audio starts; the
        // dummy driver needs no sound hardware.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        app = std::make_unique<GameApp>(dir.path());
        app->store().SetInt("Tutorial", 1);
        Engine& e = app->engine();
        e.screen().width = 1280;
        e.screen().height = 720;
        // Looks the scene's index up by name. With no match nothing boots, and the check for
        // GamePlayScript below is there to end the test.
        for (int i = 0; i < e.sceneCount(); ++i)
            if (e.sceneName(i) == "2_GamePlay") e.Boot(i);
        Frames(5);
        // As the intro's OK does: the HUD shows and the van takes input.
        Component* level = e.FindComponentByType("GamePlayScript");
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(Engine::CallMethod(*level, "ColorChangeToOne", {}));
        // The mode is static and outlives the app, so it is set here and again in TearDown;
        // otherwise the TouchButtons test could change the tests after it.
        VehicleController::SetControlMode(ControlMode::SteeringWheel);
        Frames(1);
    }
    void TearDown() override { VehicleController::SetControlMode(ControlMode::SteeringWheel); }
    void Frames(int n) {
        // The app steps first, so drive.Update works on the scene as this same frame left it.
        const auto frame = [this](double dt) {
            app->Frame(dt);
            drive.Update(app->engine(), dt);
        };
        test::StepFrames(frame, n);
    }
    Engine& engine() { return app->engine(); }
    Rect RectOf(const char* name) {
        GameObject* o = engine().FindByName(name);
        // A missing object gives an empty Rect, which is why the pedal test checks the width
        // before it touches the centre.
        return o ? o->GetComponent<RectTransform>()->ScreenRect() : Rect{};
    }

    // Declared before app and so destroyed after it: the directory outlasts the app that was given
    // its path.
    test::TempDir dir;
    std::unique_ptr<GameApp> app;
    TouchDrive drive;
};

TEST_F(TouchDriveTest, APedalIsHeldWhileTouchedAndShowsItBrighter) {
    const Rect gas = RectOf("Gas");
    ASSERT_GT(gas.width, 0);
    Image* look = engine().FindByName("Gas")->GetComponent<Image>();
    // Read before the touch, because after the release the alpha must return to exactly this
    // value.
    const float resting = look->color.a;
    EXPECT_TRUE(drive.Down(engine(), 7, gas.center()));
    Frames(1);
    EXPECT_TRUE(drive.gasHeld());
    EXPECT_FALSE(drive.brakeHeld());
    EXPECT_GT(look->color.a, resting);
    EXPECT_TRUE(drive.Up(engine(), 7));
    Frames(1);
    EXPECT_FALSE(drive.gasHeld());
    EXPECT_EQ(look->color.a, resting);
    // A touch off the controls is left to the UI.
    EXPECT_FALSE(drive.Down(engine(), 8, {640, 360}));
}

TEST_F(TouchDriveTest, TheWheelTurnsWithADragAndSpringsBack) {
    const Rect wheel = RectOf("Steering");
    const Vec2 c = wheel.center();
    ASSERT_TRUE(drive.Down(engine(), 1, {c.x, c.y + 80}));  // the top of the wheel
    // With y pointing up, the points run round a circle of radius about 80: the top, (56, 56) at
    // 45 degrees, then the right side at 90. The turn adds up across moves, and the picture's z of
    // -90 reads back as 270.
    drive.Move(engine(), 1, {c.x + 56, c.y + 56});          // a quarter turn clockwise, in two moves
    drive.Move(engine(), 1, {c.x + 80, c.y});
    Frames(1);
    EXPECT_NEAR(drive.steering(), 90.0f / TouchDrive::kWheelLockDegrees, 0.02f) << "clockwise steers right";
    EXPECT_NEAR(engine().FindByName("Steering")->transform().localEulerAngles().z, 270, 1)
        << "the picture turns";
    // Past the lock the wheel stops.
    for (int i = 0; i < 8; ++i)
        drive.Move(engine(), 1, {c.x - 80 * (i % 2 ? 1.0f : 0.0f), c.y - 80 * (i % 2 ? 0.0f : 1.0f)});
    // The moves above alternate between the bottom and the left of the wheel, which would take the
    // turn to 180 and 270 degrees if nothing held it.
    EXPECT_LE(std::fabs(drive.steering()), 1.0f);
    drive.Up(engine(), 1);
    Frames(30);  // half a second
    EXPECT_EQ(drive.steering(), 0) << "the wheel springs back when let go";
}

TEST_F(TouchDriveTest, TouchButtonModeSteersWithArrowsInsteadOfTheWheel) {
    VehicleController::SetControlMode(ControlMode::TouchButtons);
    Frames(1);
    EXPECT_TRUE(drive.touchButtons());
    EXPECT_FALSE(engine().FindByName("Steering")->GetComponent<Image>()->enabled()) << "the wheel gives way";
    ASSERT_TRUE(drive.Down(engine(), 3, drive.leftArrow().center()));
    // No frame runs between the touches and these checks: an arrow counts as soon as Down or Up
    // returns. Left gives -1 and right +1, so both held make 0.
    EXPECT_EQ(drive.steering(), -1);
    ASSERT_TRUE(drive.Down(engine(), 4, drive.rightArrow().center()));
    EXPECT_EQ(drive.steering(), 0) << "both arrows cancel out";
    drive.Up(engine(), 3);
    EXPECT_EQ(drive.steering(), 1);
    VehicleController::SetControlMode(ControlMode::SteeringWheel);
    Frames(1);
    EXPECT_TRUE(engine().FindByName("Steering")->GetComponent<Image>()->enabled());
}

TEST_F(TouchDriveTest, TheBrakePedalStopsTheVanThenBacksItUp) {
    ASSERT_TRUE(drive.Down(engine(), 2, RectOf("Brake").center()));
    // One held pedal is read at two speeds: at 20 it brakes, at 0 it becomes a throttle of -1, so
    // the van reverses.
    const DriveInput moving = SdlInput::Combine({}, {}, drive, 20);
    EXPECT_EQ(moving.brake, 1);
    EXPECT_EQ(moving.throttle, 0);
    const DriveInput standing = SdlInput::Combine({}, {}, drive, 0);
    EXPECT_EQ(standing.brake, 0);
    EXPECT_EQ(standing.throttle, -1);
}

TEST_F(TouchDriveTest, ControlsAreGoneWhileTheHudCanvasIsOff) {
    Component* level = engine().FindComponentByType("GamePlayScript");
    ASSERT_TRUE(Engine::CallMethod(*level, "ColorChangeToZero", {}));
    // The drive notices the hidden HUD in its Update, so a frame must pass before the checks.
    Frames(1);
    EXPECT_FALSE(drive.shown());
    EXPECT_FALSE(drive.Down(engine(), 1, RectOf("Gas").center()));
}

TEST(DriveInputs, KeysAndPadsCombineTheStrongestOfEach) {
    // Never updated or touched, so it adds nothing and the result comes from keys and pad alone.
    // Strength is size without sign: -1 beats 0.5 and stays negative.
    TouchDrive none;
    const struct {
        DriveInput keys, pad;
        float speed;
        DriveInput expected;
    } cases[] = {
        {{1, 0, 0}, {0, 0, 0}, 0, {1, 0, 0}},
        {{0, -1, 0}, {0.3f, 0.5f, 0}, 0, {0.3f, -1, 0}},  // the stronger of each wins
        {{0, 0, 1}, {0, 0, 0}, 20, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        const DriveInput in = SdlInput::Combine(c.keys, c.pad, none, c.speed);
        EXPECT_EQ(in.throttle, c.expected.throttle);
        EXPECT_EQ(in.steering, c.expected.steering);
        EXPECT_EQ(in.brake, c.expected.brake);
    }
}

}  // namespace
}  // namespace kr
