// Pure pursuit and speed holding: which way the wheels turn and when the van drives, coasts or brakes.
#include "autopilot/autopilot_steering.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

// Facing +z at the origin, at `speed` m/s.
VanState Van(float speed = 5) { return {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, speed}; }

TEST(DriveController, SteersTowardsTheAimAndAtFullLockWhenItLiesBesideOrBehind) {
    DriveController drive{VehicleDef{}};
    struct Case {
        Vec3 aim;
        float low, high;
    } cases[] = {
        {{0, 0, 10}, 0, 0},                                       // straight ahead
        {{1, 0, 10}, 0.05f, 0.5f},                                // a little right
        {{-1, 0, 10}, -0.5f, -0.05f}, {{10, 0, 10}, 0.4f, 0.7f},  // a 10 m circle
        {{10, 0, 3}, 0.75f, 1},                                   // a sharp right: most of full lock
        {{3, 0, -10}, 1, 1},                                      // behind on the right: turn round that way
        {{-3, 0, -10}, -1, -1},
    };
    for (const Case& c : cases) {
        float steer = drive.SteerTowards(Van(), c.aim);
        EXPECT_GE(steer, c.low) << c.aim.x << " " << c.aim.z;
        EXPECT_LE(steer, c.high) << c.aim.x << " " << c.aim.z;
    }
}

TEST(DriveController, LooksFurtherAheadTheFasterItGoesWithinLimits) {
    EXPECT_FLOAT_EQ(DriveController::LookAhead(0), 5);
    EXPECT_LT(DriveController::LookAhead(5), DriveController::LookAhead(10));
    EXPECT_FLOAT_EQ(DriveController::LookAhead(40), 14);
}

TEST(DriveController, DrivesUpToTheWantedSpeedCoastsJustAboveItAndBrakesBeyond) {
    VehicleCommand slow = DriveController::HoldSpeed(Van(5), 10, 0.2f);
    EXPECT_GT(slow.throttle, 0);
    EXPECT_EQ(slow.brake, 0);
    EXPECT_EQ(slow.steer, 0.2f);
    VehicleCommand near = DriveController::HoldSpeed(Van(10.3f), 10, 0);
    EXPECT_EQ(near.throttle, 0);
    EXPECT_EQ(near.brake, 0);
    VehicleCommand fast = DriveController::HoldSpeed(Van(15), 10, 0);
    EXPECT_EQ(fast.throttle, 0);
    EXPECT_GT(fast.brake, 0);
    VehicleCommand stop = DriveController::HoldSpeed(Van(0), 0, 0);
    EXPECT_EQ(stop.brake, 1);
    EXPECT_EQ(stop.throttle, 0);
}

}  // namespace
}  // namespace kr
