#include "traffic/traffic_signals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The lights are only worked out again near a change of colour. Stepped a sixtieth of a second at a time
// for twenty minutes, every junction and phase shows at each step what lights reset and set to that very
// clock at once show, and the count of changes moves exactly when a light changed; with an all-red
// pause of no length too, where two changes fall together.
TEST(TrafficSignals, LightsSteppedShowWhatTheClockSays) {
    const std::vector<int> phases{2, 3, 0, 4, 2};
    for (SignalTiming timing : {SignalTiming{12, 3, 2}, SignalTiming{5, 0.5, 0}, SignalTiming{1, 1, 1}}) {
        TrafficSignals stepped;
        stepped.Reset(phases, 7);
        stepped.SetTiming(timing);
        double clock = 0;
        int mismatches = 0;
        for (int step = 0; step < 20 * 60 * 60; ++step) {
            const double dt = 1.0 / 60;
            const uint64_t before = stepped.changes();
            std::vector<SignalState> was;
            for (int j = 0; j < int(phases.size()); ++j)
                for (int p = 0; p < phases[size_t(j)]; ++p) was.push_back(stepped.State(j, p));
            stepped.Advance(dt);
            clock += dt;
            TrafficSignals fresh;
            fresh.Reset(phases, 7);
            fresh.SetTiming(timing);
            fresh.Advance(clock);
            bool changed = false;
            size_t k = 0;
            for (int j = 0; j < int(phases.size()); ++j)
                for (int p = 0; p < phases[size_t(j)]; ++p, ++k) {
                    changed = changed || stepped.State(j, p) != was[k];
                    if (stepped.State(j, p) != fresh.State(j, p) && mismatches++ < 3)
                        ADD_FAILURE() << "junction " << j << " phase " << p << " at " << clock << " s";
                }
            EXPECT_EQ(stepped.changes() != before, changed) << "at " << clock << " s";
        }
        EXPECT_EQ(mismatches, 0) << "green " << timing.green << ", amber " << timing.amber;
    }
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
