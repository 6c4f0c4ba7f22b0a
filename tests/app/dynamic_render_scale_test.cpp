/*
 * Feeds made-up frame times to the render scale logic and checks when the scale moves and where it
 * stops. No renderer or clock is involved: Frame takes a duration in seconds and returns true when
 * that frame moved the scale, which scale() then gives. The first tests drive one adaptive scale
 * down, up and through failed tries, carrying its state from one feed to the next, so the order of
 * feeds matters. The last two cover ScreenRenderScales, which keeps a scale per screen name.
 */
#include "app/dynamic_render_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kr {
namespace {

// In seconds a frame. From full scale, kSlow costs one step a window and kFarTooSlow two, while
// kFast is short enough to climb again.
constexpr double kFast = 0.008, kSlow = 0.020, kFarTooSlow = 0.030;
constexpr double kRefresh = 1.0 / 60;  // a display that holds every frame to its refresh

// Feeds `frames` frames of `seconds`; returns every scale it moved to, in order.
std::vector<float> Feed(DynamicRenderScale& scale, double seconds, int frames) {
    std::vector<float> moves;
    for (int i = 0; i < frames; ++i)
        if (scale.Frame(seconds)) moves.push_back(scale.scale());
    return moves;
}

TEST(DynamicRenderScaleTest, LongFramesDropAStepAWindowDownToTheFloor) {
    DynamicRenderScale scale;
    EXPECT_TRUE(Feed(scale, kFast, 300).empty());
    EXPECT_FLOAT_EQ(scale.scale(), 1);
    EXPECT_TRUE(Feed(scale, kSlow, DynamicRenderScale::kWindowFrames - 1).empty())
        << "judged a window at a time";
    // Ten windows are more than the four drops need, so the exact list also proves that nothing
    // moves below 0.6.
    const std::vector<float> moves = Feed(scale, kSlow, 10 * DynamicRenderScale::kWindowFrames);
    const std::vector<float> expected = {0.9f, 0.8f, 0.7f, 0.6f};
    ASSERT_EQ(moves.size(), expected.size());
    for (size_t i = 0; i < moves.size(); ++i) EXPECT_FLOAT_EQ(moves[i], expected[i]);

    DynamicRenderScale far;
    EXPECT_FLOAT_EQ(Feed(far, kFarTooSlow, DynamicRenderScale::kWindowFrames).at(0), 0.8f)
        << "two steps at once";
}

TEST(DynamicRenderScaleTest, ALoneSlowFrameInAWindowChangesNothing) {
    DynamicRenderScale scale;
    for (int window = 0; window < 20; ++window) {
        // The slow frame and the fast ones after it add up to exactly one window, so each pass
        // puts a single 100 ms frame in a window.
        EXPECT_FALSE(scale.Frame(0.1));  // a scene load or a stall
        EXPECT_TRUE(Feed(scale, kFast, DynamicRenderScale::kWindowFrames - 1).empty());
    }
    EXPECT_FLOAT_EQ(scale.scale(), 1);
}

TEST(DynamicRenderScaleTest, FastFramesClimbBackAStepAtATimeAfterWaiting) {
    DynamicRenderScale scale;
    // Two windows at two steps each: 1 to 0.8, then 0.8 to 0.6, the floor.
    Feed(scale, kFarTooSlow, 2 * DynamicRenderScale::kWindowFrames);
    ASSERT_FLOAT_EQ(scale.scale(), DynamicRenderScale::kFloor);
    // Each step up waits a second (125 frames of 8 ms) at the scale before it.
    double seconds = 0, lastMove = 0;
    std::vector<float> moves;
    for (int i = 0; i < 1000; ++i) {
        seconds += kFast;
        if (!scale.Frame(kFast)) continue;
        // The first wait is measured from the drop to the floor, as lastMove starts at 0. The 1e-9
        // absorbs rounding in the summed seconds.
        EXPECT_GE(seconds - lastMove, DynamicRenderScale::kFirstWaitSeconds - 1e-9);
        lastMove = seconds;
        moves.push_back(scale.scale());
    }
    const std::vector<float> expected = {0.7f, 0.8f, 0.9f, 1.0f};
    ASSERT_EQ(moves.size(), expected.size());
    for (size_t i = 0; i < moves.size(); ++i) EXPECT_FLOAT_EQ(moves[i], expected[i]);
}

TEST(DynamicRenderScaleTest, FramesNearTheBudgetStayWhereTheyAreUnlessTheNextStepFits) {
    // 14 ms at 0.9: the step up to 1 adds a quarter of the pixels, over the budget: it stays.
    DynamicRenderScale scale;
    Feed(scale, kSlow, DynamicRenderScale::kWindowFrames);
    ASSERT_FLOAT_EQ(scale.scale(), 0.9f);
    // Pixels grow with the square of the scale: 1 / 0.81 is about 1.23, so 14.5 ms would become
    // about 17.9 ms, longer than a 60 Hz refresh.
    EXPECT_TRUE(Feed(scale, 0.0145, 100 * DynamicRenderScale::kWindowFrames).empty());
}

TEST(DynamicRenderScaleTest, UnderARefreshHeldDisplayAStepUpIsTriedAndEachFailureDoublesTheWait) {
    DynamicRenderScale scale;
    Feed(scale, kSlow, 2 * DynamicRenderScale::kWindowFrames);
    ASSERT_FLOAT_EQ(scale.scale(), 0.8f);
    // At 0.8 the display holds every frame to its refresh; at 0.9 frames run long.
    std::vector<double> triedAfter;
    double seconds = 0;
    for (int i = 0; i < 60 * 200; ++i) {
        // 0.85 lies between the two steps in play, 0.8 and 0.9, so the test does not depend on
        // exact float equality.
        const bool high = scale.scale() > 0.85f;
        const double frame = high ? kSlow : kRefresh;
        seconds += frame;
        // Frame must come first in the condition so that it also runs at the high scale. Only
        // moves made from 0.8 are recorded; the fall back from 0.9 is not, but its time counts
        // towards the next entry.
        if (scale.Frame(frame) && !high) {
            triedAfter.push_back(seconds);
            seconds = 0;
        }
    }
    ASSERT_GE(triedAfter.size(), 4u);
    EXPECT_NEAR(triedAfter[0], DynamicRenderScale::kTryWaitSeconds, 0.6);
    // The factor 1.8 instead of 2 leaves room for window rounding, and the min ends the growth
    // check once the longest wait is reached.
    for (size_t i = 1; i < triedAfter.size(); ++i)
        EXPECT_GT(triedAfter[i],
                  std::min(triedAfter[i - 1] * 1.8, DynamicRenderScale::kLongestWaitSeconds - 1))
            << "try " << i;
    EXPECT_LE(triedAfter.back(), DynamicRenderScale::kLongestWaitSeconds + 1.5);
}

TEST(DynamicRenderScaleTest, AFixedScaleNeverMovesAndIsKeptInRange) {
    struct Case {
        float asked, kept;
    } cases[] = {{1, 1}, {0.75f, 0.75f}, {0.2f, DynamicRenderScale::kFixedLowest}, {3, 1}};
    // Requests outside the range are clamped: 0.2 rises to kFixedLowest and 3 falls to 1. Slow and
    // fast frames are both fed, since either could move an adaptive scale.
    for (const Case& c : cases) {
        DynamicRenderScale scale(c.asked);
        EXPECT_TRUE(Feed(scale, kFarTooSlow, 10 * DynamicRenderScale::kWindowFrames).empty()) << c.asked;
        EXPECT_TRUE(Feed(scale, kFast, 1000).empty()) << c.asked;
        EXPECT_FLOAT_EQ(scale.scale(), c.kept) << c.asked;
    }
}

// Feeds `frames` frames of `seconds` drawn on `screen`.
void FeedScreen(ScreenRenderScales& scales, const std::string& screen, double seconds, int frames) {
    for (int i = 0; i < frames; ++i) scales.Frame(screen, seconds);
}

TEST(ScreenRenderScalesTest, EachScreenKeepsItsOwnScaleAndANewOneStartsAtTheFloor) {
    ScreenRenderScales scales;
    EXPECT_FLOAT_EQ(scales.ScaleOf("0_MainMenu"), DynamicRenderScale::kFloor);
    FeedScreen(scales, "0_MainMenu", kFast, 1000);  // a fast menu climbs all the way
    ASSERT_FLOAT_EQ(scales.ScaleOf("0_MainMenu"), 1);
    EXPECT_FLOAT_EQ(scales.ScaleOf("2_GamePlay"), DynamicRenderScale::kFloor)
        << "the city's first frames are not drawn at what the menu allowed";
    FeedScreen(scales, "2_GamePlay", kSlow, 300);
    EXPECT_FLOAT_EQ(scales.ScaleOf("2_GamePlay"), DynamicRenderScale::kFloor);
    // Fast frames on two other screens must not lift the level's scale, which only its own frames
    // may change.
    FeedScreen(scales, "advertisement", kFast, 1000);
    FeedScreen(scales, "0_MainMenu", kFast, 1000);
    EXPECT_FLOAT_EQ(scales.ScaleOf("2_GamePlay"), DynamicRenderScale::kFloor)
        << "the next level starts at what the last one needed";
    FeedScreen(scales, "2_GamePlay", kFast, 1000);
    EXPECT_FLOAT_EQ(scales.ScaleOf("2_GamePlay"), 1) << "and climbs when its frames allow";
}

TEST(ScreenRenderScalesTest, AFixedScaleHoldsOnEveryScreen) {
    ScreenRenderScales scales(0.75f);
    EXPECT_FALSE(scales.adapts());
    FeedScreen(scales, "2_GamePlay", kFarTooSlow, 300);
    // Two of these screens were never fed a frame, so the fixed scale also replaces the floor as
    // the starting value.
    for (const char* screen : {"0_MainMenu", "2_GamePlay", "advertisement"})
        EXPECT_FLOAT_EQ(scales.ScaleOf(screen), 0.75f) << screen;
}

}  // namespace
}  // namespace kr
