// The one way tests turn seconds into frames: to the nearest whole frame, whatever the division leaves
// just under it, and a wait that stops as soon as what it waits for holds.
#include "support/step_frames.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

TEST(StepFrames, SecondsRoundToTheNearestWholeFrame) {
    const struct {
        double seconds, dt;
        int frames;
    } cases[] = {
        {4.1, test::kFrame, 246},  // the division gives 245.99999999999997: cutting it off loses a frame
        {0.5, test::kFrame, 30},
        {0.025, test::kFrame, 2},  // a half frame rounds up
        {0.008, test::kFrame, 0},  // under half a frame is none
        {1.9 - test::kFrame, test::kFrame, 113},
        {2.5, 1.0 / 15, 38},
        {0.25, 0.1, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::FramesIn(c.seconds, c.dt), c.frames) << c.seconds << " s by " << c.dt;
}

TEST(StepFrames, EachFrameGoesToTheRunnerWithItsLength) {
    struct Runner {
        int steps = 0;
        double seconds = 0;
        void Step(double dt) { ++steps, seconds += dt; }
    } engine;
    test::StepSeconds(engine, 1.5, 0.1);
    EXPECT_EQ(engine.steps, 15);
    EXPECT_NEAR(engine.seconds, 1.5, 1e-9);
    int frames = 0;
    test::StepFrames([&](double dt) { frames += dt == test::kFrame; }, 3);
    EXPECT_EQ(frames, 3);
}

TEST(StepFrames, StepUntilStopsOnTheFrameItHoldsAndGivesUpAtTheLimit) {
    int frames = 0;
    const auto count = [&](double) { ++frames; };
    const auto none = [&] { return frames == 0; };
    const auto aSecond = [&] { return frames == 60; };
    const auto never = [] { return false; };
    EXPECT_TRUE(test::StepUntil(count, none, 1)) << "already holds: no frame";
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(test::StepUntil(count, aSecond, 1)) << "holds after the last frame";
    EXPECT_EQ(frames, 60);
    frames = 0;
    EXPECT_FALSE(test::StepUntil(count, never, 0.5));
    EXPECT_EQ(frames, 30);
}

}  // namespace
}  // namespace kr
