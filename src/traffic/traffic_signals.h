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
    void SetTiming(SignalTiming timing);
    void Advance(double dt);
    // Green where no lights stand or for a junction or phase out of range.
    SignalState State(int junction, int phase) const;
    bool Signalled(int junction) const;
    // Counts the moments any junction's lights changed; a shown light need not be looked at while it
    // stays the same.
    uint64_t changes() const { return changes_; }
    // The count of changes just after `junction`'s lights last changed (0 before they ever did).
    uint64_t changedAt(int junction) const { return changedAt_[size_t(junction)]; }

private:
    // Where a junction stands in its cycle: the phase whose slot it is and that slot's colour. Worked
    // out once per clock tick, as every car and lamp asks.
    struct Slot {
        int active = -1;
        SignalState state = SignalState::Green;
        bool operator==(const Slot&) const = default;
    };
    // Clock times between which a junction's slot is sure to stay as it was worked out: its place in its
    // cycle keeps clear of every change of colour there by far more than the clock's rounding. Empty
    // (`from` after `until`) where that is not sure.
    struct Steady {
        double from = 1, until = 0;
        bool Holds(double clock) const { return clock >= from && clock <= until; }
    };
    Slot SlotOf(size_t junction, Steady* steady) const;
    void Refresh();

    std::vector<int> phases_;
    std::vector<double> offsets_;  // a share of the cycle, 0..1
    std::vector<Slot> slots_;      // per signalled junction, at `clock_`
    std::vector<Steady> steady_;   // per junction: while `clock_` is inside, `slots_` needs no new look
    std::vector<uint64_t> changedAt_;
    SignalTiming timing_;
    double clock_ = 0;
    uint64_t changes_ = 0;
};

}  // namespace kr
