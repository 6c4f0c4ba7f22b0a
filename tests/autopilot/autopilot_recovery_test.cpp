// Getting unstuck: only a van that tries to move and gets nowhere backs out, once per standstill.
#include "autopilot/autopilot_recovery.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

constexpr float kFrame = 1.0f / 60;

// Feeds `seconds` of frames at one place.
void Stand(StuckRecovery& r, float seconds, bool trying, float steer = 0.5f, Vec3 at = {}) {
    // Rounds to whole frames, so 0.2 s is 12 observations. The default place never changes, which
    // makes a trying van a stuck one.
    for (int i = 0; i < int(seconds / kFrame + 0.5f); ++i) r.Observe(kFrame, at, trying, steer);
}

TEST(StuckRecovery, BacksOutWithOppositeLockAfterTryingInVainThenAsksForANewLine) {
    StuckRecovery r;
    // Stops 0.1 s short of the patience, then goes 0.1 s beyond it, which pins the limit from both
    // sides.
    Stand(r, StuckRecovery::kPatienceSeconds - 0.1f, true);
    EXPECT_FALSE(r.recovering());
    Stand(r, 0.2f, true);
    ASSERT_TRUE(r.recovering());
    VehicleCommand c = r.Command();
    EXPECT_LT(c.throttle, 0);
    EXPECT_EQ(c.steer, -1) << "the wheels were turned right";
    EXPECT_FALSE(r.TakeReplan());
    // Part of the reverse was already spent above, so this outlasts it. The little time left over
    // is too short to count as a second standstill.
    Stand(r, StuckRecovery::kReverseSeconds, true);
    EXPECT_FALSE(r.recovering());
    EXPECT_TRUE(r.TakeReplan());
    // Taking the request clears it, so one recovery leads to one new line.
    EXPECT_FALSE(r.TakeReplan()) << "once";
    EXPECT_EQ(r.recoveries(), 1);
}

TEST(StuckRecovery, WaitingOrMakingProgressNeverCountsAsStuck) {
    StuckRecovery waiting;
    Stand(waiting, 30, false);
    EXPECT_FALSE(waiting.recovering());

    StuckRecovery creeping;
    // Two centimetres a frame is slow, but adds up to about 36 m over the 30 s, so progress must
    // be judged over a stretch of time and not from one frame.
    for (int i = 0; i < 60 * 30; ++i) creeping.Observe(kFrame, {0, 0, i * 0.02f}, true, 0);  // 1.2 m/s
    EXPECT_FALSE(creeping.recovering());
    EXPECT_EQ(creeping.recoveries(), 0);
}

TEST(StuckRecovery, BackingOffForTrafficReversesStraight) {
    StuckRecovery r;
    // No frame was observed before this, so there is no earlier steering to oppose and the wheels
    // stay straight.
    r.BackOff();
    ASSERT_TRUE(r.recovering());
    EXPECT_EQ(r.Command().steer, 0);
    EXPECT_LT(r.Command().throttle, 0);
}

}  // namespace
}  // namespace kr
