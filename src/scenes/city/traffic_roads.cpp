// The road network as the traffic's lane graph.
#include <algorithm>
#include <cmath>

#include "scenes/city/traffic_builder.h"

namespace kr {
namespace {

// Behind the zebra crossing, which lies 8.5 to 11.5 m from a junction's centre.
constexpr float kStopLine = 12;
// A waiting car's centre-line keeps this far from every lane of the other roads at the junction, so where
// roads meet at a sharp angle the stop line moves back until the queue is clear of the crossing traffic.
constexpr float kClearOfCrossing = 3.6f;
constexpr float kTrimStep = 0.5f;
constexpr float kShortestLane = 10;

float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
    float len2 = Dot(ab, ab);
    float t = len2 > 0 ? std::clamp(Dot(ap, ab) / len2, 0.0f, 1.0f) : 0;
    Vec3 d = ap - ab * t;
    return std::sqrt(d.x * d.x + d.z * d.z);
}

// Metres from the junction at `node` to the stop line of lane `index` (whose end at that node is `end`
// and which leaves it along `outward`).
float Trim(const RoadNetwork& roads, size_t index, int node, Vec3 end, Vec3 outward, float laneLength) {
    const Lane& lane = roads.lanes[index];
    const float longest = laneLength / 2 - kShortestLane / 2;
    for (float s = kStopLine; s < longest; s += kTrimStep) {
        Vec3 p = end + outward * s;
        bool clear = std::none_of(roads.lanes.begin(), roads.lanes.end(), [&](const Lane& o) {
            return o.edge != lane.edge && (o.from == node || o.to == node) &&
                   DistanceToSegment(p, o.start, o.end) < kClearOfCrossing;
        });
        if (clear) return s;
    }
    return std::max(0.0f, std::min(kStopLine, longest));
}

}  // namespace

TrafficGraph TrafficGraphOf(const RoadNetwork& roads) {
    TrafficGraph graph;
    for (size_t n = 0; n < roads.nodes.size(); ++n)
        graph.junctions.push_back({roads.nodes[n].position, roads.Neighbours(int(n)).size() >= 3});
    for (size_t i = 0; i < roads.lanes.size(); ++i) {
        const Lane& lane = roads.lanes[i];
        const Vec3 d = (lane.end - lane.start).Normalized();
        const float length = (lane.end - lane.start).Length();
        const Vec3 right{d.z, 0, -d.x};
        const float offset = Dot(lane.start - roads.nodes[size_t(lane.from)].position, right);
        TrafficLaneDef def;
        def.fromJunction = lane.from;
        def.toJunction = lane.to;
        def.rank = offset > (RoadNetwork::kInnerLane + RoadNetwork::kOuterLane) / 2 ? 0 : 1;
        def.start = lane.start + d * Trim(roads, i, lane.from, lane.start, d, length);
        def.end = lane.end - d * Trim(roads, i, lane.to, lane.end, d * -1.0f, length);
        graph.lanes.push_back(def);
    }
    return graph;
}

}  // namespace kr
