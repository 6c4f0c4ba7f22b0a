/*
 * Works out each junction's colour from one shared clock, the junction's own offset and the
 * timing, rather than stepping lights one by one. Reset, SetTiming and Advance all end in Refresh,
 * which stores a slot per junction, and State only reads that store.
 */
#include "traffic/traffic_signals.h"

#include <cmath>

#include "traffic/traffic_dice.h"

namespace kr {

void TrafficSignals::Reset(const std::vector<int>& phasesPerJunction, uint32_t seed) {
    phases_ = phasesPerJunction;
    offsets_.clear();
    TrafficDice dice(seed ^ 0x5167a1u);
    for (size_t i = 0; i < phases_.size(); ++i) offsets_.push_back(dice.Unit());
    clock_ = 0;
    // Empty stretches hold no clock time, so Refresh must work every junction out again.
    steady_.assign(phases_.size(), {});
    Refresh();
}

// The clock runs on, so a new cycle length can move a junction to another phase at once.
void TrafficSignals::SetTiming(SignalTiming timing) {
    timing_ = timing;
    steady_.assign(phases_.size(), {});
    Refresh();
}

void TrafficSignals::Advance(double dt) {
    clock_ += dt;
    Refresh();
}

bool TrafficSignals::Signalled(int junction) const {
    return junction >= 0 && junction < int(phases_.size()) && phases_[size_t(junction)] >= 2;
}

SignalState TrafficSignals::State(int junction, int phase) const {
    if (!Signalled(junction) || phase < 0 || phase >= phases_[size_t(junction)]) return SignalState::Green;
    const Slot& slot = slots_[size_t(junction)];
    if (slot.active < 0) return SignalState::Green;
    return slot.active == phase ? slot.state : SignalState::Red;
}

TrafficSignals::Slot TrafficSignals::SlotOf(size_t junction, Steady* steady) const {
    constexpr double kForever = 1e300;
    *steady = {};
    if (!Signalled(int(junction))) return *steady = {-kForever, kForever}, Slot{};
    const double slot = timing_.green + timing_.amber + timing_.allRed;
    const double cycle = slot * phases_[junction];
    // A cycle of zero would make fmod return NaN; the inactive slot given instead reads as green
    // in State.
    if (slot <= 0) return *steady = {-kForever, kForever}, Slot{};
    // With 12, 3 and 2 seconds and two phases, t = 30 of 34 is phase 1, 13 seconds in: amber.
    double t = std::fmod(clock_ + offsets_[junction] * cycle, cycle);
    int active = int(t / slot);
    double into = t - active * slot;
    Slot now;
    double start, end;  // where in the slot the colour it shows begins and ends
    if (into < timing_.green) {
        now = {active, SignalState::Green}, start = 0, end = timing_.green;
    } else if (into < timing_.green + timing_.amber) {
        now = {active, SignalState::Amber}, start = timing_.green, end = timing_.green + timing_.amber;
    } else {
        now = {active, SignalState::Red}, start = timing_.green + timing_.amber, end = slot;
    }
    // A microsecond is a million times the rounding of a clock that has run for hours.
    constexpr double kMargin = 1e-6;
    const double since = into - start - kMargin, left = end - into - kMargin;
    // Within the margin of a colour change the stretch stays empty, so the next Refresh looks
    // again.
    if (since > 0 && left > 0) *steady = {clock_ - since, clock_ + left};
    return now;
}

void TrafficSignals::Refresh() {
    slots_.resize(phases_.size());
    changedAt_.resize(phases_.size());
    for (size_t j = 0; j < phases_.size(); ++j) {
        if (steady_[j].Holds(clock_)) continue;
        const Slot now = SlotOf(j, &steady_[j]);
        if (now == slots_[j]) continue;
        slots_[j] = now;
        // Reset leaves the count running, so numbers above one a reader kept mark later changes.
        changedAt_[j] = ++changes_;
    }
}

}  // namespace kr
