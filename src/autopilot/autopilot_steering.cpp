#include "autopilot/autopilot_steering.h"

#include <algorithm>
#include <cmath>

#include "navigation/ground.h"

namespace kr {
namespace {

// Look-ahead: seconds of travel, within a near and a far limit (metres).
constexpr float kLookAheadSeconds = 0.65f;
constexpr float kNearestAim = 5;
constexpr float kFarthestAim = 14;
// Speed holding: throttle per m/s short of the wanted speed, with a base share that offsets drag and
// rolling resistance; brake per m/s too fast, beyond a small band where the van just coasts.
constexpr float kThrottleGain = 0.35f;
constexpr float kThrottleBase = 0.08f;
constexpr float kThrottlePerSpeed = 0.015f;
constexpr float kBrakeGain = 0.3f;
constexpr float kCoastBand = 0.6f;
constexpr float kStandStill = 0.3f;
constexpr float kKmhPerMs = 3.6f;

}  // namespace

float DriveController::LookAhead(float speed) {
    return std::clamp(std::fabs(speed) * kLookAheadSeconds + 3, kNearestAim, kFarthestAim);
}

float DriveController::SteerTowards(const VanState& van, Vec3 aim) const {
    Vec3 d = aim - van.position;
    float x = Dot(d, van.right), z = Dot(d, van.forward);
    if (z < 0.5f) return x < 0 ? -1.0f : 1.0f;
    float distanceSquared = x * x + z * z;
    float curvature = 2 * x / std::max(distanceSquared, 1.0f);
    float wheelDegrees = std::atan(wheelbase_ * curvature) * ground::kDegreesPerRadian;
    return std::clamp(wheelDegrees / lock_.LockDegrees(van.speed * kKmhPerMs), -1.0f, 1.0f);
}

float DriveController::WheelDegrees(float steer, float speed) const {
    return steer * lock_.LockDegrees(speed * kKmhPerMs);
}

VehicleCommand DriveController::HoldSpeed(const VanState& van, float wanted, float steer) {
    VehicleCommand c;
    c.steer = steer;
    if (wanted < kStandStill) {
        c.brake = 1;
        return c;
    }
    float error = wanted - van.speed;
    if (error > 0)
        c.throttle =
            std::clamp(kThrottleGain * error + kThrottleBase + kThrottlePerSpeed * wanted, 0.0f, 1.0f);
    else if (error < -kCoastBand)
        c.brake = std::clamp(kBrakeGain * (-error - kCoastBand), 0.0f, 1.0f);
    return c;
}

}  // namespace kr
