#pragma once
// A path a traffic car follows: a polyline measured in metres from its first point. Lanes are straight
// paths; a way through a junction is a smooth curve sampled into short pieces.
#include <vector>

#include "platform/math.h"

namespace kr {

// One piece of a path with all that working out a point on it takes, and the stretch of metres it holds
// (the first and the last piece run on without end, as the path goes on straight beyond its ends). A
// default piece holds nothing.
struct TrafficPiece {
    Vec3 point, perMetre;
    float along = 0;
    float from = 0, to = 0;
    bool Holds(float s) const { return from <= s && s < to; }
    // The same point, to the bit, as TrafficPath::At gives for any `s` the piece holds.
    Vec3 At(float s) const { return point + perMetre * (s - along); }
};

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
    // The piece At(s) reads, into `piece`; false (and `piece` left alone) for a path of fewer than two
    // points, which has no pieces.
    bool PieceAt(float s, TrafficPiece* piece) const;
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
