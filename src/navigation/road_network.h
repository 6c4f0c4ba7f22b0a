#pragma once
// The road network as data: junctions joined by straight roads, each road with one lane centre-line per
// direction (traffic keeps right), and the paved forecourts beside them. The city builds it; the traffic,
// the route search and the minimap read it.
#include <vector>

#include "platform/math.h"

namespace kr {

// A rectangle on the ground: centre, half extents along its own axes, turned by a heading (degrees).
struct GroundRect {
    Vec3 center;
    float halfLength = 0;  // along the heading
    float halfWidth = 0;   // across it
    float heading = 0;
    bool Contains(Vec3 p, float margin = 0) const;
    bool Overlaps(const GroundRect& other) const;
};

struct RoadNode {
    Vec3 position;
};

// A straight road between two nodes.
struct RoadEdge {
    int from = 0, to = 0;
    float width = 16;  // metres, kerb to kerb; two lanes each way

    // The node at the other end of the road from `node`.
    int OtherEnd(int node) const { return from == node ? to : from; }
};

// The centre-line of one lane, in its direction of travel.
struct Lane {
    int edge = 0;
    int from = 0, to = 0;  // nodes, in the direction of travel
    Vec3 start, end;
};

struct RoadNetwork {
    std::vector<RoadNode> nodes;
    std::vector<RoadEdge> edges;
    std::vector<Lane> lanes;             // per edge and direction: the outer lane, then the inner one
    std::vector<GroundRect> forecourts;  // paved places beside the roads where dogs wait

    // Metres from the road's centre-line to the centres of its inner and outer lanes.
    static constexpr float kInnerLane = 2;
    static constexpr float kOuterLane = 6;

    GroundRect EdgeRect(int edge) const;
    GroundRect JunctionRect(int node) const;
    // On a road surface: an edge or a junction.
    bool OnRoad(Vec3 p) const;
    // On a road or a forecourt.
    bool OnPaved(Vec3 p) const;
    std::vector<int> Neighbours(int node) const;
    int NearestNode(Vec3 p) const;
    // Every node reachable from `start` (breadth first); the network is connected when it is all of them.
    std::vector<int> Reachable(int start) const;
};

}  // namespace kr
