#include "app/frame_rate_meter.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/trace.h"

namespace kr {
namespace {

std::vector<std::string> LoggedLines(const Trace& trace) {
    std::vector<std::string> lines;
    for (const TraceLine& l : trace.lines())
        if (l.text.find("Frame rate:") != std::string::npos) lines.push_back(l.text);
    return lines;
}

TEST(FrameRateMeterTest, EachSceneIsLoggedWhenLeftAndLoadsAreNotCounted) {
    Trace trace;
    Log log(trace);
    FrameRateMeter meter(log);
    for (int i = 0; i < 120; ++i) meter.Frame("0_MainMenu", "0_MainMenu", 0.010, 0);
    // The names differ, so this frame belongs to neither scene. The menu stays at 120 * 0.010 =
    // 1.2 s and the level at 30 * 0.020 = 0.6 s.
    meter.Frame("0_MainMenu", "2_GamePlay", 0.400, 0);  // the load
    for (int i = 0; i < 30; ++i) meter.Frame("2_GamePlay", "2_GamePlay", 0.020, 11);
    // The level is never left, so its line appears only through this call.
    meter.Flush();
    const std::vector<std::string> lines = LoggedLines(trace);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Frame rate: 0_MainMenu 100.0 fps over 1.2 s"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("0 draw calls a frame"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Frame rate: 2_GamePlay 50.0 fps over 0.6 s"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("11 draw calls a frame"), std::string::npos) << lines[1];
    EXPECT_FALSE(meter.current().has_value());
}

TEST(FrameRateMeterTest, TheSlowestHundredthOfFramesGivesTheLowRate) {
    struct Case {
        int fast, slow;
        double slowSeconds, slowestFps;
    } cases[] = {
        {990, 10, 0.05005, 1 / 0.0501},  // exactly 1% slow: their rate (the top of their tenth of a ms)
        {999, 1, 0.05005, 1 / 0.0106},   // one slow frame of a thousand: the 1% is mostly fast ones
        {50, 1, 0.05005, 1 / 0.0501},    // fewer than a hundred frames: the single slowest
        {100, 0, 0, 1 / 0.0106},         // all alike
        {10, 1, 5.0, 4.0},               // a stall beyond the histogram counts as its last bucket
    };
    for (const Case& c : cases) {
        Trace trace;
        Log log(trace);
        FrameRateMeter meter(log);
        for (int i = 0; i < c.fast; ++i) meter.Frame("s", "s", 0.01055, 0);
        for (int i = 0; i < c.slow; ++i) meter.Frame("s", "s", c.slowSeconds, 0);
        ASSERT_TRUE(meter.current().has_value());
        EXPECT_NEAR(meter.current()->slowestFps, c.slowestFps, 0.01)
            << c.fast << " fast, " << c.slow << " slow";
        EXPECT_EQ(meter.current()->frames, c.fast + c.slow);
    }
}

}  // namespace
}  // namespace kr
