#pragma once
// Ground-plane helpers the route search and the autopilot share: all they plan and steer happens on
// flat ground, heights left out.
#include <cmath>

#include "platform/math.h"

namespace kr::ground {

inline constexpr float kDegreesPerRadian = 180 / 3.14159265f;

inline Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
inline float Distance(Vec3 a, Vec3 b) { return Flat(a - b).Length(); }
// The direction a quarter turn to the right of `d` (heading + 90°).
inline Vec3 RightOf(Vec3 d) { return {d.z, 0, -d.x}; }
inline float Cross(Vec3 a, Vec3 b) { return a.x * b.z - a.z * b.x; }

// The signed change of heading from a to b in degrees, in (-180, 180]; positive is a right turn.
inline float TurnDegrees(Vec3 a, Vec3 b) {
    float t = (std::atan2(b.x, b.z) - std::atan2(a.x, a.z)) * kDegreesPerRadian;
    while (t > 180) t -= 360;
    while (t <= -180) t += 360;
    return t;
}

// The distance from `p` to the segment a–b; `along` gets how far along it the nearest point lies.
inline float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b, float* along) {
    Vec3 ab = Flat(b - a), ap = Flat(p - a);
    float len = ab.Length();
    float t = len > 0 ? std::fmin(std::fmax(Dot(ap, ab) / len, 0.0f), len) : 0;
    if (along) *along = t;
    return Flat(p - (a + ab.Normalized() * t)).Length();
}

}  // namespace kr::ground
