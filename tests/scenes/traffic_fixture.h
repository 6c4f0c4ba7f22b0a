/*
 * Turns a car into a flat rectangle with BoxOf, then lets Overlap look for an axis along which two
 * such rectangles are apart.
 */
#pragma once
// Helpers for traffic tests: car footprints as oriented rectangles and whether two of them overlap.
#include <cmath>
#include <vector>

#include "platform/traffic.h"

namespace kr::testing {

struct CarBox {
    Vec3 center, forward;
    float halfLength = 0, halfWidth = 0;
};

inline CarBox BoxOf(const TrafficCar& car) {
    Vec3 f = car.transform().forward();
    // Height is dropped before normalising, so the box of a car pitched on a slope keeps its full
    // length.
    f = Vec3{f.x, 0, f.z}.Normalized();
    return {car.transform().position(), f, car.length / 2, car.width / 2};
}

// Separating axes of two rectangles on the ground.
inline bool Overlap(const CarBox& a, const CarBox& b) {
    auto corners = [](const CarBox& r) {
        Vec3 right{r.forward.z, 0, -r.forward.x};
        std::vector<Vec3> out;
        for (float i : {-1.0f, 1.0f})
            for (float k : {-1.0f, 1.0f}) out.push_back(r.center + r.forward * (i * r.halfLength) + right * (k * r.halfWidth));
        return out;
    };
    auto ca = corners(a), cb = corners(b);
    // Each rectangle gives its forward and right axis. A gap on one of the four proves them apart;
    // ranges that merely touch count as overlapping.
    for (Vec3 axis : {a.forward, Vec3{a.forward.z, 0, -a.forward.x}, b.forward, Vec3{b.forward.z, 0, -b.forward.x}}) {
        float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
        for (Vec3 p : ca) minA = std::fmin(minA, Dot(p, axis)), maxA = std::fmax(maxA, Dot(p, axis));
        for (Vec3 p : cb) minB = std::fmin(minB, Dot(p, axis)), maxB = std::fmax(maxB, Dot(p, axis));
        if (maxA < minB || maxB < minA) return false;
    }
    return true;
}

}  // namespace kr::testing
