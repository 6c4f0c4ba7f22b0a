// The steering input's ramp and the speed-dependent full lock.
#include <algorithm>
#include <cmath>

#include "platform/vehicle.h"

namespace kr {
namespace {
constexpr float kDegreesPerRadian = 180 / 3.14159265f;
constexpr float kKmhPerMs = 3.6f;
}  // namespace

float SteeringShaper::LockDegrees(float speedKmh) const {
    const float v = std::fabs(speedKmh) / kKmhPerMs;
    // On a circle of radius wheelbase / tan(angle) the sideways acceleration is v² / radius.
    if (v < 0.1f) return def_.maxDegrees;
    const float wanted = std::atan(def_.lateralLimit * def_.wheelbase / (v * v)) * kDegreesPerRadian;
    return std::clamp(wanted, std::min(def_.minDegrees, def_.maxDegrees), def_.maxDegrees);
}

float SteeringShaper::Step(float input, float speedKmh, float dt) {
    const float target = std::isnan(input) ? 0.0f : std::clamp(input, -1.0f, 1.0f);
    const float outRate = def_.rampSeconds > 0 ? 1 / def_.rampSeconds : 1e9f;
    const float backRate = def_.returnSeconds > 0 ? 1 / def_.returnSeconds : 1e9f;
    float time = std::max(dt, 0.0f);
    // Towards the centre at the return rate; an input on the other side is reached through the centre,
    // the rest of the step at the ramp rate, so the result does not depend on the frame length.
    if (shaped_ != 0 && (target * shaped_ < 0 || std::fabs(target) < std::fabs(shaped_))) {
        const float stop = target * shaped_ < 0 ? 0.0f : target;
        const float needed = std::fabs(shaped_ - stop) / backRate;
        if (needed > time) {
            shaped_ += (stop > shaped_ ? 1 : -1) * backRate * time;
            return shaped_ * LockDegrees(speedKmh);
        }
        shaped_ = stop;
        time -= needed;
    }
    const float step = outRate * time;
    shaped_ = target > shaped_ ? std::min(shaped_ + step, target) : std::max(shaped_ - step, target);
    return shaped_ * LockDegrees(speedKmh);
}

}  // namespace kr
