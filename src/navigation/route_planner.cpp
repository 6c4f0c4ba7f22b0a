/*
 * Places the van and its target on the network, has the graph search pick the nodes between them,
 * and hands both to Build for the drive line. Plan runs these steps in that order, since the
 * search and Build both work from the places Locate returns.
 */
#include "navigation/route_planner.h"

#include <cmath>
#include <limits>

#include "navigation/ground.h"

namespace kr {

using ground::Flat;

RoadPlace RoutePlanner::Locate(Vec3 p) const {
    RoadPlace place;
    place.point = Flat(p);
    // Junctions go first because road ends reach into their squares; a hit leaves edge at -1.
    // Otherwise the nearest road is taken, however far away.
    for (size_t n = 0; n < roads_.nodes.size(); ++n) {
        Vec3 d = Flat(p - NodeAt(int(n)));
        if (std::fabs(d.x) <= kJunctionReach && std::fabs(d.z) <= kJunctionReach) {
            place.node = int(n);
            return place;
        }
    }
    float best = std::numeric_limits<float>::max();
    for (size_t e = 0; e < roads_.edges.size(); ++e) {
        float along = 0;
        float d =
            ground::DistanceToSegment(p, NodeAt(roads_.edges[e].from), NodeAt(roads_.edges[e].to), &along);
        if (d < best) best = d, place.edge = int(e), place.along = along;
    }
    return place;
}

Vec3 RoutePlanner::OnCentre(const RoadPlace& place) const {
    if (place.edge < 0) return place.node >= 0 ? NodeAt(place.node) : place.point;
    const RoadEdge& e = roads_.edges[size_t(place.edge)];
    return NodeAt(e.from) + Flat(NodeAt(e.to) - NodeAt(e.from)).Normalized() * place.along;
}

bool RoutePlanner::StraightAhead(const RoadPlace& from, Vec3 forward, const RoadPlace& target) const {
    if (from.edge < 0 || from.edge != target.edge) return false;
    const RoadEdge& e = roads_.edges[size_t(from.edge)];
    float sign = Dot(Flat(forward), Flat(NodeAt(e.to) - NodeAt(e.from))) >= 0 ? 1.0f : -1.0f;
    // Facing the `from` node, a van at 30 m with its target at 20 m gets (20 - 30) * -1 = 10, so
    // it is ahead.
    return (target.along - from.along) * sign > 0;
}

DriveLine RoutePlanner::Plan(Vec3 from, Vec3 forward, Vec3 target) const {
    if (roads_.nodes.empty()) return {};
    RoadPlace start = Locate(from), goal = Locate(target);
    start.point = Flat(from);
    goal.point = Flat(target);
    return Build(start, forward, goal, NodesBetween(start, forward, goal));
}

}  // namespace kr
