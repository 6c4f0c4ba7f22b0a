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
    Refresh();
}

void TrafficSignals::SetTiming(SignalTiming timing) {
    timing_ = timing;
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

TrafficSignals::Slot TrafficSignals::SlotOf(size_t junction) const {
    if (!Signalled(int(junction))) return {};
    const double slot = timing_.green + timing_.amber + timing_.allRed;
    const double cycle = slot * phases_[junction];
    if (slot <= 0) return {};
    double t = std::fmod(clock_ + offsets_[junction] * cycle, cycle);
    int active = int(t / slot);
    double into = t - active * slot;
    if (into < timing_.green) return {active, SignalState::Green};
    if (into < timing_.green + timing_.amber) return {active, SignalState::Amber};
    return {active, SignalState::Red};
}

void TrafficSignals::Refresh() {
    slots_.resize(phases_.size());
    for (size_t j = 0; j < phases_.size(); ++j) {
        const Slot now = SlotOf(j);
        if (now == slots_[j]) continue;
        slots_[j] = now;
        ++changes_;
    }
}

}  // namespace kr
