/*
 * Writes a run's poses as text, reads them back with every value checked, and samples the path at
 * a given time. Encode and Decode must agree on the header, the separators and the order of the
 * six numbers, as Decode gives up at the first mismatch. At relies on even spacing: a pose's time
 * is its index times kStep.
 */
#include "ghost/ghost_track.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace kr {

namespace {

constexpr float kMaxCoordinate = 1e5f;  // metres; the city is under a kilometre across

bool Sane(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

// The way from one angle to the next the short way round, so a yaw passing 180 does not spin.
float LerpAngle(float a, float b, float t) {
    // From 170 to -170, d is -340 and becomes 20, so halfway gives 180. The result may pass 180,
    // which is the same direction.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return a + d * t;
}

}  // namespace

// Rounds positions to two decimals and angles to one. A track without poses is written with count
// 0, which Decode refuses.
std::string GhostTrack::Encode() const {
    std::string out = "ghost 1 " + std::to_string(seconds) + " " + std::to_string(poses.size());
    char buffer[96];
    for (const GhostPose& p : poses) {
        std::snprintf(buffer, sizeof buffer, ";%.2f %.2f %.2f %.1f %.1f %.1f", p.position.x, p.position.y,
                      p.position.z, p.euler.x, p.euler.y, p.euler.z);
        out += buffer;
    }
    return out;
}

std::optional<GhostTrack> GhostTrack::Decode(const std::string& text) {
    std::istringstream in(text);
    std::string magic;
    int version = 0;
    GhostTrack track;
    size_t count = 0;
    if (!(in >> magic >> version >> track.seconds >> count)) return std::nullopt;
    if (magic != "ghost" || version != 1 || !Sane(track.seconds, 1e5f) || track.seconds <= 0)
        return std::nullopt;
    // Checked before the reserve, so a damaged count cannot ask for a huge allocation.
    if (count == 0 || count > kMaxPoses) return std::nullopt;
    track.poses.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char separator = 0;
        GhostPose p;
        if (!(in >> separator) || separator != ';') return std::nullopt;
        if (!(in >> p.position.x >> p.position.y >> p.position.z >> p.euler.x >> p.euler.y >> p.euler.z))
            return std::nullopt;
        for (float v : {p.position.x, p.position.y, p.position.z})
            if (!Sane(v, kMaxCoordinate)) return std::nullopt;
        for (float v : {p.euler.x, p.euler.y, p.euler.z})
            if (!Sane(v, 720)) return std::nullopt;
        track.poses.push_back(p);
    }
    in >> std::ws;
    if (!in.eof()) return std::nullopt;  // more than the count promised
    return track;
}

// At t = 0.25 the index is 2.5, giving the point halfway between poses 2 and 3. Times below 0 are
// raised to 0 first, since a negative index cannot be converted to size_t.
GhostPose GhostTrack::At(double t) const {
    if (poses.empty()) return {};
    const double index = std::fmax(t, 0.0) / kStep;
    const size_t i = static_cast<size_t>(index);
    if (i + 1 >= poses.size()) return poses.back();
    const float f = static_cast<float>(index - double(i));
    const GhostPose& a = poses[i];
    const GhostPose& b = poses[i + 1];
    return {Lerp(a.position, b.position, f),
            {LerpAngle(a.euler.x, b.euler.x, f), LerpAngle(a.euler.y, b.euler.y, f),
             LerpAngle(a.euler.z, b.euler.z, f)}};
}

}  // namespace kr
