#pragma once
// The autopilot's way through the city. It finds where the van and its target stand on the road
// network, searches the road graph (A*) for the cheapest way between them, and turns that way into a
// drive line: the centre-line of the right-hand inner lane on every road, one corner point where two
// lanes meet inside a junction, and a last straight stretch into the target.
//
// Turns cost a little (left more than right) and turning round in the street costs a lot, so the van
// goes round a block rather than turning on the spot unless no other way exists.
#include <vector>

#include "navigation/road_network.h"

namespace kr {

// Where a point stands on the network: inside a junction square, or on a road between two nodes.
struct RoadPlace {
    int node = -1;    // the junction, or -1 when on a road
    int edge = -1;    // the road, or -1 when in a junction
    float along = 0;  // on a road: metres from the edge's `from` node
    Vec3 point;       // the point itself, on the ground
};

// A junction the drive line passes through: the corner point's index and the direction the van comes
// in from (for the junction's traffic lights).
struct JunctionPass {
    int node = 0;
    size_t point = 0;
    Vec3 approach;
};

struct DriveLine {
    std::vector<Vec3> points;  // on the ground, in driving order: the van's place first, the target last
    std::vector<JunctionPass> junctions;
    bool empty() const { return points.size() < 2; }
};

class RoutePlanner {
public:
    // Metres from a road's centre-line to the lane the van keeps to.
    static constexpr float kLaneOffset = RoadNetwork::kInnerLane;
    // A point this close to a node stands in its junction.
    static constexpr float kJunctionReach = 8;

    explicit RoutePlanner(RoadNetwork roads) : roads_(std::move(roads)) {}

    // The drive line from `from` (the van facing `forward`) to `target`. A target off the roads is
    // reached from the nearest road. Empty when the network has no roads.
    DriveLine Plan(Vec3 from, Vec3 forward, Vec3 target) const;

    RoadPlace Locate(Vec3 p) const;
    // The point of the road's centre-line beside a place (a junction's own centre, a point off the
    // roads itself).
    Vec3 OnCentre(const RoadPlace& place) const;
    Vec3 NodeAt(int n) const { return roads_.nodes[size_t(n)].position; }
    // The nodes crossed from `from` to `target`, in order (empty when the target lies straight ahead on
    // the van's own road, or when nothing leads there).
    std::vector<int> NodesBetween(const RoadPlace& from, Vec3 forward, const RoadPlace& target) const;
    const RoadNetwork& roads() const { return roads_; }

private:
    struct Search;
    DriveLine Build(const RoadPlace& from, Vec3 forward, const RoadPlace& target,
                    const std::vector<int>& nodes) const;
    bool StraightAhead(const RoadPlace& from, Vec3 forward, const RoadPlace& target) const;

    RoadNetwork roads_;
};

}  // namespace kr
