#pragma once
// The lane graph compiled for driving: every lane as a path, every allowed way through every junction
// (a movement) as a curve, which movements cross or merge and so may not be in a junction together,
// and the approach pairs the lights of a junction let go in turn.
#include <string>
#include <vector>

#include "platform/traffic.h"
#include "traffic/traffic_path.h"

namespace kr {

struct TrafficMovement {
    int fromLane = 0, toLane = 0, junction = 0;
    TrafficPath path;
    float speedLimit = 0;        // metres per second through the curve
    std::vector<int> conflicts;  // movements whose cars must not be in the junction with this one's
};

// The box round a path's points on the ground: no point of the path between its ends lies outside it.
struct TrafficBox {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    // The square of the metres on the ground from `p` to the box.
    float SquaredDistance(Vec3 p) const {
        const float dx = p.x < minX ? minX - p.x : (p.x > maxX ? p.x - maxX : 0);
        const float dz = p.z < minZ ? minZ - p.z : (p.z > maxZ ? p.z - maxZ : 0);
        return dx * dx + dz * dz;
    }
};

// Lanes and movements share one numbering of paths: lanes first, then movements.
struct TrafficNetwork {
    std::vector<TrafficLaneDef> laneDefs;
    std::vector<TrafficPath> lanes;
    std::vector<int> lanePhase;                   // the lights' phase of a lane's approach; -1 unsignalled
    std::vector<std::vector<int>> movementsFrom;  // per lane: the movements it may take
    std::vector<std::vector<int>> movementsInto;  // per lane: the movements that feed it
    std::vector<TrafficMovement> movements;
    std::vector<int> junctionPhases;  // per junction: how many phases its lights cycle through
    std::vector<float> pathLengths;   // per path: its length, read many times a step
    std::vector<TrafficBox> pathBoxes;

    int pathCount() const { return int(lanes.size() + movements.size()); }
    bool IsMovement(int path) const { return path >= int(lanes.size()); }
    int MovementOf(int path) const { return path - int(lanes.size()); }
    int PathOfMovement(int movement) const { return movement + int(lanes.size()); }
    const TrafficPath& Path(int path) const {
        return IsMovement(path) ? movements[size_t(MovementOf(path))].path : lanes[size_t(path)];
    }
};

// Shortest lane a car can queue on (metres); a shorter one is refused as a fault in the graph.
inline constexpr float kMinTrafficLane = 8;

// Compiles `graph`. False with `error` naming the first fault: a junction index out of range, a lane
// shorter than kMinTrafficLane, a graph with no lanes.
bool BuildTrafficNetwork(const TrafficGraph& graph, TrafficNetwork* out, std::string* error);

}  // namespace kr
