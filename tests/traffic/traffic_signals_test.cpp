#include "traffic/traffic_signals.h"

#include <gtest/gtest.h>

#include <string>

namespace kr::testing {
namespace {

char Letter(SignalState s) { return s == SignalState::Green ? 'G' : s == SignalState::Amber ? 'A' : 'R'; }

// One junction with two phases, sampled once a second over two cycles: each phase runs green, amber and
// red in that order for the set times, the phases never show anything but red together, and an all-red
// pause lies between one's amber and the other's green.
TEST(TrafficSignals, PhasesTakeTurnsWithAmberAndAllRedBetween) {
    TrafficSignals signals;
    signals.Reset({2, 0}, 3);
    signals.SetTiming({5, 2, 1});
    std::string a, b;
    for (int second = 0; second < 32; ++second) {
        SignalState pa = signals.State(0, 0), pb = signals.State(0, 1);
        a += Letter(pa);
        b += Letter(pb);
        EXPECT_TRUE(pa == SignalState::Red || pb == SignalState::Red) << "at " << second << " s";
        signals.Advance(1);
    }
    // Rotations of one cycle: 5 green, 2 amber, 1 red of its own, then the other phase's 8 seconds.
    const std::string cycle = "GGGGGAARRRRRRRRR";
    EXPECT_NE((cycle + cycle).find(a.substr(0, 16)), std::string::npos) << a;
    EXPECT_EQ(a.substr(0, 16), a.substr(16)) << a;
    std::string shifted = a.substr(8) + a.substr(0, 8);
    EXPECT_EQ(b, shifted) << "phase 1 runs half a cycle after phase 0";
}

TEST(TrafficSignals, UnsignalledJunctionsAndStrayPhasesAreGreen) {
    TrafficSignals signals;
    signals.Reset({0, 1, 2}, 1);
    for (int j : {0, 1, -1, 7}) EXPECT_EQ(signals.State(j, 0), SignalState::Green) << "junction " << j;
    EXPECT_EQ(signals.State(2, 5), SignalState::Green);
    EXPECT_EQ(signals.State(2, -1), SignalState::Green);
}

}  // namespace
}  // namespace kr::testing
