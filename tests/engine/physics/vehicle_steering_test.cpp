// The steering shaping: how a held, released or reversed input ramps, and how full lock narrows with
// speed.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/vehicle.h"

namespace kr {
namespace {

// Holds `input` for `seconds` at `fps` and returns the shaped input.
float Hold(SteeringShaper& s, float input, double seconds, int fps = 60) {
    const int frames = int(std::lround(seconds * fps));
    for (int i = 0; i < frames; ++i) s.Step(input, 0, 1.0f / float(fps));
    return s.shaped();
}

TEST(SteeringShaper, RampsInAndBackToCentreAtTheirRates) {
    SteeringShaper s;  // 0.25 s out to full lock, 0.2 s back to straight
    struct Case {
        float input;
        double seconds;
        float expected;
    } steps[] = {
        {1, 0.1, 0.4f},                     // on the way in
        {1, 0.15, 1},                       // full after 0.25 s
        {1, 1, 1},                          // and stays there
        {0, 0.1, 0.5f},                     // let go: half way back
        {0, 0.1, 0},                        // straight after 0.2 s
        {1, 0.25, 1},        {-1, 0.2, 0},  // the other way: back to centre at the return rate first...
        {-1, 0.1, -0.4f},                   // ...then out at the ramp rate
        {-0.3f, 0.5, -0.3f},                // part of the way back, held there
        {-0.3f, 0.5, -0.3f},
    };
    for (const Case& c : steps)
        EXPECT_NEAR(Hold(s, c.input, c.seconds), c.expected, 1e-3f) << c.input << " " << c.seconds;
}

TEST(SteeringShaper, IsTheSameAtThirtyFramesASecondAsAtSixty) {
    SteeringShaper fast, slow;
    for (float input : {1.0f, 0.4f, -1.0f, -1.0f, 0.0f}) {
        EXPECT_NEAR(Hold(fast, input, 0.1, 60), Hold(slow, input, 0.1, 30), 1e-4f) << input;
    }
}

TEST(SteeringShaper, OutOfRangeOrMissingInputIsClamped) {
    SteeringShaper s;
    EXPECT_NEAR(Hold(s, 7, 1), 1, 1e-6f);
    EXPECT_NEAR(Hold(s, std::nanf(""), 1), 0, 1e-6f);
    EXPECT_NEAR(Hold(s, -3, 1), -1, 1e-6f);
}

// Full lock is the widest at walking pace and asks no more sideways grip than the limit at any speed.
TEST(SteeringShaper, FullLockNarrowsWithSpeedWithinTheGripLimit) {
    SteeringDef def;
    SteeringShaper s(def);
    EXPECT_FLOAT_EQ(s.LockDegrees(0), def.maxDegrees);
    EXPECT_FLOAT_EQ(s.LockDegrees(5), def.maxDegrees);
    float previous = def.maxDegrees;
    for (float kmh : {15.f, 25.f, 35.f, 50.f, 60.f, 70.f, 120.f}) {
        const float lock = s.LockDegrees(kmh);
        const float v = kmh / 3.6f;
        const float sideways = v * v * std::tan(lock * 3.14159265f / 180) / def.wheelbase;
        EXPECT_LE(lock, previous) << kmh;
        if (lock > def.minDegrees) {
            EXPECT_LE(sideways, def.lateralLimit + 1e-3f) << kmh;
        }
        EXPECT_GE(lock, def.minDegrees) << kmh;
        EXPECT_FLOAT_EQ(s.LockDegrees(-kmh), lock) << "reversing";
        previous = lock;
    }
    // The wheel angle is the shaped input times the lock at the speed.
    SteeringShaper held(def);
    for (int i = 0; i < 60; ++i) held.Step(1, 50, 1.0f / 60);
    EXPECT_FLOAT_EQ(held.Step(1, 50, 1.0f / 60), s.LockDegrees(50));
}

}  // namespace
}  // namespace kr
