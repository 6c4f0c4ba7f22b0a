#pragma once
// The path of a run as the ghost replays it: the van's pose every tenth of a second of the level's
// clock (the time taken so far), from the OK of the intro to the closing marker. Kept in the store as
// text: "ghost 1 SECONDS COUNT" and then COUNT poses "x y z pitch yaw roll" (metres, degrees), each
// after a ";". Decode refuses anything else whole: a damaged track replays nothing.
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace kr {

struct GhostPose {
    Vec3 position;
    Vec3 euler;  // degrees, as the transform gives them
};

class GhostTrack {
public:
    static constexpr double kStep = 0.1;        // seconds between poses: 10 a second
    static constexpr size_t kMaxPoses = 20000;  // over half an hour; every level allows far less

    std::vector<GhostPose> poses;  // poses[i] at i × kStep seconds
    float seconds = 0;             // the time taken by the run

    std::string Encode() const;
    static std::optional<GhostTrack> Decode(const std::string& text);
    // The pose `t` seconds into the run, between the two poses around it (the last one after the end).
    GhostPose At(double t) const;
    double duration() const { return poses.empty() ? 0 : double(poses.size() - 1) * kStep; }
};

}  // namespace kr
