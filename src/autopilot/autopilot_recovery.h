#pragma once
// Gets the van out of a place it cannot drive on from: when it has been trying to move for a few
// seconds without getting anywhere (against a wall, a kerb, a pole), it reverses with the wheels turned
// the other way, then drives on along a fresh drive line.
#include "autopilot/autopilot_steering.h"

namespace kr {

class StuckRecovery {
public:
    static constexpr float kPatienceSeconds = 3;  // trying without progress before backing out
    static constexpr float kReverseSeconds = 2;
    static constexpr float kProgressMetres = 1;  // moving this far counts as getting somewhere

    // One frame of `dt` seconds: where the van is, whether it is trying to move, and the steering it
    // was given, so a reverse can turn the other way.
    void Observe(float dt, Vec3 position, bool tryingToMove, float steer);
    bool recovering() const { return reverseLeft_ > 0; }
    // Backs straight off at once, to make room for a car that waits for the van.
    void BackOff();
    // The controls while recovering: reverse with opposite lock.
    VehicleCommand Command() const;
    // True once after a recovery ended: the drive line should be planned anew.
    bool TakeReplan();
    int recoveries() const { return recoveries_; }
    // Starts over, as for a new level.
    void Reset() { *this = StuckRecovery(); }

private:
    Vec3 anchor_;
    bool anchored_ = false;
    float stuckSeconds_ = 0;
    float reverseLeft_ = 0;
    float reverseSteer_ = 0;
    bool replan_ = false;
    int recoveries_ = 0;
};

}  // namespace kr
