#pragma once
// A path a traffic car follows: a polyline measured in metres from its first point. Lanes are straight
// paths; a way through a junction is a smooth curve sampled into short pieces.
#include <vector>

#include "platform/math.h"

namespace kr {

class TrafficPath {
public:
    TrafficPath() = default;
    static TrafficPath Line(Vec3 from, Vec3 to);
    // A curve leaving `from` along `fromDirection` and arriving at `to` along `toDirection`: a cubic
    // whose handles make it close to a circular arc for any turn, U-turns included.
    static TrafficPath Curve(Vec3 from, Vec3 fromDirection, Vec3 to, Vec3 toDirection);

    float length() const { return along_.empty() ? 0 : along_.back(); }
    const std::vector<Vec3>& points() const { return points_; }
    // The point `s` metres along; before the start and past the end the path goes on straight.
    Vec3 At(float s) const {
        if (points_.size() < 2) return points_.empty() ? Vec3{} : points_[0];
        const size_t i = PieceAt(s);
        return points_[i] + perMetre_[i] * (s - along_[i]);
    }
    // The unit direction of travel at `s`.
    Vec3 DirectionAt(float s) const {
        if (points_.size() < 2) return {0, 0, 1};
        return directions_[PieceAt(s)];
    }
    // How far the path turns, in radians (0 for a straight lane).
    float TurnAngle() const;

private:
    explicit TrafficPath(std::vector<Vec3> points);
    // Cars ask for points many times a step, mostly on lanes: those are inlined where they are asked.
    size_t PieceAt(float s) const { return points_.size() == 2 ? 0 : CurvePieceAt(s); }
    size_t CurvePieceAt(float s) const;
    std::vector<Vec3> points_;
    std::vector<float> along_;
    // Per piece, worked out once: the step per metre along it (zero for a piece of no length) and its
    // unit direction. Cars ask for points many times a step.
    std::vector<Vec3> perMetre_;
    std::vector<Vec3> directions_;
};

}  // namespace kr
