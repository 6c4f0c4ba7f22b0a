/*
 * Derives a light's colour from one shared clock instead of storing it: Reset gives each junction
 * a random head start, and State finds whose slot the clock is in.
 */
#include "traffic/traffic_signals.h"

#include <cmath>

#include "traffic/traffic_dice.h"

namespace kr {

void TrafficSignals::Reset(const std::vector<int>& phasesPerJunction, uint32_t seed) {
    phases_ = phasesPerJunction;
    offsets_.clear();
    // Altered so the offsets draw a different sequence from the route dice, which take the plain
    // seed.
    TrafficDice dice(seed ^ 0x5167a1u);
    for (size_t i = 0; i < phases_.size(); ++i) offsets_.push_back(dice.Unit());
    clock_ = 0;
}

bool TrafficSignals::Signalled(int junction) const {
    return junction >= 0 && junction < int(phases_.size()) && phases_[size_t(junction)] >= 2;
}

SignalState TrafficSignals::State(int junction, int phase) const {
    if (!Signalled(junction) || phase < 0 || phase >= phases_[size_t(junction)]) return SignalState::Green;
    const double slot = timing_.green + timing_.amber + timing_.allRed;
    const double cycle = slot * phases_[size_t(junction)];
    // Must precede the fmod, which gives NaN for a zero cycle.
    if (slot <= 0) return SignalState::Green;
    double t = std::fmod(clock_ + offsets_[size_t(junction)] * cycle, cycle);
    // With the default 17 s slot and two phases, t = 30 makes phase 1 active, 13 s in: amber.
    int active = int(t / slot);
    if (active != phase) return SignalState::Red;
    double into = t - active * slot;
    if (into < timing_.green) return SignalState::Green;
    if (into < timing_.green + timing_.amber) return SignalState::Amber;
    return SignalState::Red;
}

}  // namespace kr
