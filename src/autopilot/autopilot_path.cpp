#include "autopilot/autopilot_path.h"

#include <algorithm>
#include <cmath>

#include "navigation/ground.h"

namespace kr {
namespace {

using ground::Flat;

// How far ahead of the last known place Track looks for the van.
constexpr float kTrackWindow = 60;
// Slower than this a corner needs no special care.
constexpr float kGentleDegrees = 10;
constexpr float kSlowestCorner = 2.5f;
// The look-ahead steers the van into a corner before its point and out of it after: the corner's
// speed holds for this long past the point.
constexpr float kCornerExit = 6;

float TurnBetween(Vec3 a, Vec3 b) {
    float cosine = Dot(Flat(a).Normalized(), Flat(b).Normalized());
    return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * ground::kDegreesPerRadian;
}

}  // namespace

RoutePath::RoutePath(DriveLine line, SpeedLimits limits) : line_(std::move(line)), limits_(limits) {
    const auto& p = line_.points;
    distance_.assign(p.size(), 0);
    for (size_t i = 1; i < p.size(); ++i) distance_[i] = distance_[i - 1] + Flat(p[i] - p[i - 1]).Length();
    cornerSpeed_.assign(p.size(), limits_.cruise);
    // A corner's turn is measured between the nearest segments of some length on either side, so a
    // point that splits a straight leaves it straight.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        size_t before = i - 1, after = i + 1;
        while (before > 0 && Flat(p[i] - p[before]).Length() < 0.5f) --before;
        while (after + 1 < p.size() && Flat(p[after] - p[i]).Length() < 0.5f) ++after;
        cornerSpeed_[i] = CornerSpeed(TurnBetween(p[i] - p[before], p[after] - p[i]), limits_);
    }
    if (!p.empty()) cornerSpeed_.back() = limits_.arrival;
}

float RoutePath::CornerSpeed(float degrees, const SpeedLimits& limits) {
    if (degrees < kGentleDegrees) return limits.cruise;
    float v = limits.rightAngle * std::pow(90.0f / degrees, 0.6f);
    return std::clamp(v, kSlowestCorner, limits.cruise);
}

float RoutePath::Track(Vec3 p) {
    const auto& pts = line_.points;
    if (pts.size() < 2) return 0;
    float best = 1e30f;
    size_t bestSegment = segment_;
    float bestS = progress_;
    for (size_t i = segment_; i + 1 < pts.size() && distance_[i] <= progress_ + kTrackWindow; ++i) {
        Vec3 a = pts[i], ab = Flat(pts[i + 1] - a);
        float len = ab.Length();
        float t = len > 1e-4f ? std::clamp(Dot(Flat(p - a), ab) / len, 0.0f, len) : 0;
        float d = Flat(p - (a + (len > 1e-4f ? ab / len : Vec3{}) * t)).Length();
        if (d < best - 0.01f) best = d, bestSegment = i, bestS = distance_[i] + t;
    }
    segment_ = bestSegment;
    progress_ = bestS;
    return progress_;
}

bool RoutePath::Nearest(Vec3 p, float from, float to, float* s, float* offLine) const {
    const auto& pts = line_.points;
    bool found = false;
    float best = 1e30f;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        if (distance_[i + 1] < from) continue;
        if (distance_[i] > to) break;
        Vec3 a = pts[i], ab = Flat(pts[i + 1] - a);
        float len = ab.Length();
        if (len < 1e-4f) continue;
        float lo = std::max(0.0f, from - distance_[i]), hi = std::min(len, to - distance_[i]);
        float t = std::clamp(Dot(Flat(p - a), ab) / len, lo, std::max(lo, hi));
        float d = Flat(p - (a + ab / len * t)).Length();
        if (d < best) best = d, *s = distance_[i] + t, *offLine = d, found = true;
    }
    return found;
}

Vec3 RoutePath::PointAt(float s) const {
    const auto& pts = line_.points;
    if (pts.empty()) return {};
    if (s <= 0) return pts.front();
    auto it = std::upper_bound(distance_.begin(), distance_.end(), s);
    if (it == distance_.end()) return pts.back();
    size_t i = size_t(it - distance_.begin());
    float span = distance_[i] - distance_[i - 1];
    float t = span > 1e-4f ? (s - distance_[i - 1]) / span : 0;
    return Lerp(pts[i - 1], pts[i], t);
}

float RoutePath::SpeedAt(float s) const {
    float v = limits_.cruise;
    const float horizon = limits_.cruise * limits_.cruise / (2 * limits_.braking);
    for (size_t i = 0; i < distance_.size(); ++i) {
        float ahead = distance_[i] - s;
        if (ahead < -kCornerExit) continue;
        if (ahead > horizon) break;
        if (ahead < 0) ahead = 0;  // still turning out of a corner just passed
        v = std::min(v, std::sqrt(cornerSpeed_[i] * cornerSpeed_[i] + 2 * limits_.braking * ahead));
    }
    return v;
}

}  // namespace kr
