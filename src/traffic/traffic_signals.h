#pragma once
// The lights of every signalled junction: each phase (a pair of opposite approaches) gets green, then
// amber, then a few seconds of all-red before the next phase's green. Junctions start at different
// points of their cycles so the city does not switch all at once.
#include <cstdint>
#include <vector>

#include "platform/traffic.h"

namespace kr {

struct SignalTiming {
    double green = 12, amber = 3, allRed = 2;  // seconds
};

class TrafficSignals {
public:
    // One entry per junction: how many phases it cycles through (fewer than two: no lights).
    void Reset(const std::vector<int>& phasesPerJunction, uint32_t seed);
    void SetTiming(SignalTiming timing) { timing_ = timing; }
    void Advance(double dt) { clock_ += dt; }
    // Green where no lights stand or for a junction or phase out of range.
    SignalState State(int junction, int phase) const;
    bool Signalled(int junction) const;

private:
    std::vector<int> phases_;
    std::vector<double> offsets_;  // a share of the cycle, 0..1
    SignalTiming timing_;
    double clock_ = 0;
};

}  // namespace kr
