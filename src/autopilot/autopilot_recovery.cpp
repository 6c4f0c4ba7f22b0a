#include "autopilot/autopilot_recovery.h"

#include "navigation/ground.h"

namespace kr {
namespace {

constexpr float kReverseThrottle = -0.6f;

}  // namespace

void StuckRecovery::Observe(float dt, Vec3 position, bool tryingToMove, float steer) {
    if (recovering()) {
        reverseLeft_ -= dt;
        if (!recovering()) {
            replan_ = true;
            anchored_ = false;
        }
        return;
    }
    if (!anchored_ || !tryingToMove || ground::Distance(position, anchor_) > kProgressMetres) {
        anchor_ = position;
        anchored_ = true;
        stuckSeconds_ = 0;
        return;
    }
    stuckSeconds_ += dt;
    if (stuckSeconds_ < kPatienceSeconds) return;
    // Backing out with the wheels the other way round turns the van's nose away from what held it;
    // straight wheels get full lock to the left.
    reverseSteer_ = steer > 0.1f ? -1.0f : (steer < -0.1f ? 1.0f : -1.0f);
    reverseLeft_ = kReverseSeconds;
    stuckSeconds_ = 0;
    ++recoveries_;
}

void StuckRecovery::BackOff() {
    reverseSteer_ = 0;
    reverseLeft_ = kReverseSeconds;
    stuckSeconds_ = 0;
    ++recoveries_;
}

VehicleCommand StuckRecovery::Command() const { return {kReverseThrottle, reverseSteer_, 0}; }

bool StuckRecovery::TakeReplan() {
    bool replan = replan_;
    replan_ = false;
    return replan;
}

}  // namespace kr
