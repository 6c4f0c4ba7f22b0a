#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/vehicle_fixture.h"

namespace kr::testing {
namespace {

// Top speed on the flat, 0–50 km/h and the stop from 50 km/h, each recorded as a test property.
TEST_F(VanTest, DrivesLikeALoadedVan) {
    double zeroTo50 = DriveUntil(1, 0, 0, 30, [&] { return Speed() >= 50; });
    Drive(1, 0, 0, 30);
    float top = Speed();
    Drive(0, 0, 1, 8);
    DriveUntil(1, 0, 0, 30, [&] { return Speed() >= 50; });
    Vec3 from = Position();
    DriveUntil(0, 0, 1, 20, [&] { return Speed() < 0.3f; });
    float braking = (Position() - from).Length();
    RecordProperty("top_speed_kmh", std::to_string(top));
    RecordProperty("zero_to_50_s", std::to_string(zeroTo50));
    RecordProperty("braking_from_50_m", std::to_string(braking));
    EXPECT_NEAR(top, 70, 2);
    EXPECT_GT(zeroTo50, 4.5);
    EXPECT_LT(zeroTo50, 9);
    EXPECT_LT(braking, 16);
    EXPECT_TRUE(roofProbe->seen.empty());  // upright driving never touches the overturn volume
}

TEST_F(VanTest, HeldVanDoesNotMoveEvenWithThrottle) {
    van.body->SetKinematic(true);
    Vec3 held = Position();
    Drive(1, 0.5f, 0, 3);
    EXPECT_LT((Position() - held).Length(), 0.01f);
    van.body->SetKinematic(false);
    Drive(1, 0, 0, 3);
    EXPECT_GT((Position() - held).Length(), 5);
}

// Input off: the held controls do nothing and the van coasts to a stop; on again, they act.
TEST_F(VanTest, InputOffCoastsToAStop) {
    DriveUntil(1, 0, 0, 20, [&] { return Speed() >= 40; });
    controller().SetInputEnabled(false);
    double stopped = DriveUntil(1, 1, 0, 30, [&] { return Speed() < 0.5f; });
    EXPECT_LT(stopped, 15);
    EXPECT_GT(stopped, 2);  // a light brake, not a wall
    Vec3 parked = Position();
    Drive(1, 0, 0, 2);
    EXPECT_LT((Position() - parked).Length(), 0.2f);
    controller().SetInputEnabled(true);
    Drive(1, 0, 0, 2);
    EXPECT_GT((Position() - parked).Length(), 2);
}

struct TurnCase {
    float kmh;
    float steer;
    bool rollsOver;
};

class VanTurn : public VanTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(VanTurn, RollsOverOnlyWhenThrownIntoASharpTurnAtSpeed) {
    const TurnCase c = GetParam();
    DriveUntil(1, 0, 0, 30, [&] { return Speed() >= c.kmh; });
    float maxTilt = 0;
    controller().SetInput(0.3f, c.steer, 0);
    for (int i = 0; i < 6 * 60; ++i) {
        Frames(1);
        maxTilt = std::max(maxTilt, Tilt());
    }
    RecordProperty("max_tilt_deg", std::to_string(maxTilt));
    if (c.rollsOver) {
        EXPECT_GT(Tilt(), 60);
        EXPECT_TRUE(RoofTouchedTerrain());
    } else {
        EXPECT_LT(maxTilt, 10);
        EXPECT_FALSE(RoofTouchedTerrain());
    }
}

// Full lock narrows with speed, so even a full-lock flick at top speed keeps the van on its wheels.
INSTANTIATE_TEST_SUITE_P(Table, VanTurn,
                         ::testing::Values(TurnCase{30, 1, false}, TurnCase{50, 0.5f, false},
                                           TurnCase{60, 0.2f, false}, TurnCase{69, 1, false}));

// A street corner at town speed: from 36 km/h, full lock with the throttle held open turns the van through
// 90° within about 2 s, and it stays on its wheels.
TEST_F(VanTest, FullLockAtTownSpeedTakesAStreetCorner) {
    DriveUntil(1, 0, 0, 30, [&] { return Speed() >= 36; });
    const Vec3 f = van.van->transform().forward();
    float maxTilt = 0, turned = 0;
    double seconds = DriveUntil(0.6f, 1, 0, 4, [&] {
        maxTilt = std::max(maxTilt, Tilt());
        Vec3 g = van.van->transform().forward();
        turned = std::acos(std::clamp(Dot(f, g), -1.0f, 1.0f)) * 180 / 3.14159265f;
        return turned >= 90;
    });
    RecordProperty("quarter_turn_at_36_s", std::to_string(seconds));
    EXPECT_GE(turned, 90);
    EXPECT_LT(seconds, 2.2);
    EXPECT_LT(maxTilt, 20);
    EXPECT_FALSE(RoofTouchedTerrain());
}

// A van let go with the throttle closed slows to walking pace within a few seconds, then rolls on.
TEST_F(VanTest, ClosedThrottleSlowsToWalkingPaceInAFewSeconds) {
    DriveUntil(1, 0, 0, 30, [&] { return Speed() >= 50; });
    double slowed = DriveUntil(0, 0, 0, 30, [&] { return Speed() < 6; });
    RecordProperty("coast_50_to_6_s", std::to_string(slowed));
    EXPECT_GT(slowed, 2.5);
    EXPECT_LT(slowed, 6);
    // A throttle held just open (a resting stick) neither brakes like a closed one nor drives.
    DriveUntil(1, 0, 0, 30, [&] { return Speed() >= 50; });
    double eased = DriveUntil(0.12f, 0, 0, 30, [&] { return Speed() < 40; });
    EXPECT_GT(eased, 3);
}

// A steering key held for 0.8 s: a lane change at 50 km/h, a real turn at walking pace.
TEST_F(VanTest, ATappedKeySteersGentlyAtSpeedAndSharplyWhenSlow) {
    auto turned = [&](float kmh, float throttle) {
        DriveUntil(1, 0, 0, 30, [&] { return Speed() >= kmh; });
        Vec3 f = van.van->transform().forward();
        Drive(throttle, 1, 0, 0.8);
        Drive(throttle, 0, 0, 0.7);
        Vec3 g = van.van->transform().forward();
        return std::acos(std::clamp(Dot(f, g), -1.0f, 1.0f)) * 180 / 3.14159265f;
    };
    float fast = turned(50, 0.3f);
    EXPECT_GT(fast, 5);
    EXPECT_LT(fast, 30);
    Drive(0, 0, 1, 8);
    float slow = turned(8, 0.2f);
    EXPECT_GT(slow, 12);
}

TEST_F(VanTest, PutOnItsSideItLiesThereWithTheRoofOnTheGround) {
    van.body->Teleport({0, 2.11f, 0}, Quat::FromEuler({0, 90, 90}));
    Seconds(3);
    EXPECT_NEAR(Tilt(), 90, 5);
    EXPECT_EQ(roofProbe->Count("enter Terrain"), 1);
}

TEST_F(VanTest, FreezesAtTimeScaleZero) {
    DriveUntil(1, 0, 0, 20, [&] { return Speed() >= 40; });
    engine.SetTimeScale(0);
    Vec3 frozen = Position();
    Drive(1, 0, 0, 2);
    EXPECT_EQ(Position(), frozen);
    engine.SetTimeScale(1);
    Frames(1);
    EXPECT_NE(Position(), frozen);
}

TEST_F(VanTest, WheelVisualsFollowTheWheels) {
    Drive(1, 1, 0, 1);
    GameObject* wheel = van.van->FindChild("WheelFL");
    ASSERT_NE(wheel, nullptr);
    Vec3 local = van.van->transform().InverseTransformPoint(wheel->transform().position());
    EXPECT_NEAR(local.x, -controller().def().trackHalfWidth, 0.05f);
    EXPECT_NEAR(local.z, controller().def().frontAxle, 0.05f);
}

TEST(VehicleControlMode, IsSharedByAllVehicles) {
    VehicleController::SetControlMode(ControlMode::TouchButtons);
    EXPECT_EQ(VehicleController::controlMode(), ControlMode::TouchButtons);
    VehicleController::SetControlMode(ControlMode::SteeringWheel);
    EXPECT_EQ(VehicleController::controlMode(), ControlMode::SteeringWheel);
}

}  // namespace
}  // namespace kr::testing
