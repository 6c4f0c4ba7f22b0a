#include "traffic/traffic_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kr {
namespace {

constexpr int kCurvePieces = 16;
constexpr float kStraightTurn = 0.3f;  // radians
constexpr float kWideTurn = 1.4f;

Vec3 Flat(Vec3 v) { return Vec3{v.x, 0, v.z}.Normalized(); }

float AngleBetween(Vec3 a, Vec3 b) { return std::acos(std::clamp(Dot(Flat(a), Flat(b)), -1.0f, 1.0f)); }

}  // namespace

TrafficPath::TrafficPath(std::vector<Vec3> points) : points_(std::move(points)) {
    along_.reserve(points_.size());
    float total = 0;
    for (size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) total += (points_[i] - points_[i - 1]).Length();
        along_.push_back(total);
    }
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        const float piece = along_[i + 1] - along_[i];
        perMetre_.push_back(piece > 1e-6f ? (points_[i + 1] - points_[i]) / piece : Vec3{});
        directions_.push_back((points_[i + 1] - points_[i]).Normalized());
    }
}

TrafficPath TrafficPath::Line(Vec3 from, Vec3 to) { return TrafficPath({from, to}); }

// A circular arc turning by θ with chord c is matched by handles of c·(2/3)·tan(θ/4)/sin(θ/2): a third
// of the chord when straight, two thirds for a U-turn. Turns take longer handles: the curve swings out
// towards the junction's middle, so a car's body, which cuts inside its path, stays off the corner kerb.
TrafficPath TrafficPath::Curve(Vec3 from, Vec3 fromDirection, Vec3 to, Vec3 toDirection) {
    const Vec3 d0 = Flat(fromDirection), d1 = Flat(toDirection);
    const float chord = (to - from).Length();
    const float turn = std::min(AngleBetween(d0, d1), 3.1f);
    const float arc = turn < 1e-3f ? chord / 3 : chord * (2.0f / 3) * std::tan(turn / 4) / std::sin(turn / 2);
    const float handle = turn < kStraightTurn ? arc : arc * kWideTurn;
    const Vec3 p1 = from + d0 * handle, p2 = to - d1 * handle;
    std::vector<Vec3> points;
    for (int i = 0; i <= kCurvePieces; ++i) {
        float t = float(i) / kCurvePieces, u = 1 - t;
        points.push_back(from * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + to * (t * t * t));
    }
    return TrafficPath(std::move(points));
}

// The piece of a curve that holds `s`: the first and last pieces go on straight beyond the ends.
size_t TrafficPath::CurvePieceAt(float s) const {
    auto it = std::upper_bound(along_.begin(), along_.end(), s);
    size_t i = it == along_.begin() ? 0 : size_t(it - along_.begin()) - 1;
    return std::min(i, points_.size() - 2);
}

bool TrafficPath::PieceAt(float s, TrafficPiece* piece) const {
    if (points_.size() < 2) return false;
    const size_t i = PieceAt(s), last = points_.size() - 2;
    piece->point = points_[i];
    piece->perMetre = perMetre_[i];
    piece->along = along_[i];
    piece->from = i == 0 ? -std::numeric_limits<float>::infinity() : along_[i];
    piece->to = i == last ? std::numeric_limits<float>::infinity() : along_[i + 1];
    return true;
}

float TrafficPath::TurnAngle() const {
    if (points_.size() < 2) return 0;
    return AngleBetween(points_[1] - points_[0], points_.back() - points_[points_.size() - 2]);
}

}  // namespace kr
