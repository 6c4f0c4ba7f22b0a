#pragma once
// A drive line measured for following it: distances along it, where the van is on it, the point a
// look-ahead away, and the fastest speed that still lets the van take every corner ahead and stop at
// the end.
#include <vector>

#include "navigation/route_planner.h"

namespace kr {

struct SpeedLimits {
    float cruise = 16;        // metres per second on a straight road (58 km/h)
    float rightAngle = 6.5f;  // through a right-angled corner (23 km/h), so the van stays on its wheels
    float arrival = 3.5f;     // at the target's centre
    float braking = 3;        // metres per second² the van slows down with when planning ahead
};

class RoutePath {
public:
    RoutePath() = default;
    RoutePath(DriveLine line, SpeedLimits limits);

    bool empty() const { return line_.empty(); }
    float length() const { return distance_.empty() ? 0 : distance_.back(); }
    const DriveLine& line() const { return line_; }

    // The distance along the line of the point nearest `p`, searching forward from the last answer so a
    // line that comes back near itself is not cut short.
    float Track(Vec3 p);
    float progress() const { return progress_; }
    // The point `s` metres along the line (clamped to its ends).
    Vec3 PointAt(float s) const;
    // The fastest speed at `s` from which the van can still slow down for every corner ahead and stop at
    // the end (metres per second).
    float SpeedAt(float s) const;
    // The distance along the line of point `index`.
    float DistanceOf(size_t index) const { return distance_[index]; }
    // The distance along the line, between `from` and `to`, of the point nearest `p`, with how far `p`
    // lies off the line there; false when that stretch is empty.
    bool Nearest(Vec3 p, float from, float to, float* s, float* offLine) const;
    // The distance to the end of the line from `s`.
    float Remaining(float s) const { return length() - s; }

    // How fast a corner that turns by `degrees` may be taken.
    static float CornerSpeed(float degrees, const SpeedLimits& limits);

private:
    DriveLine line_;
    SpeedLimits limits_;
    std::vector<float> distance_;
    std::vector<float> cornerSpeed_;
    float progress_ = 0;
    size_t segment_ = 0;
};

}  // namespace kr
