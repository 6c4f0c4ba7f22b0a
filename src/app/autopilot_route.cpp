#include "app/autopilot_route.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace kr {
namespace {

// What a way costs beyond its length, in metres of road. A turn takes longer than going straight on,
// a left turn crosses the oncoming lanes, every junction may hold the van at a red light, and turning
// round in the street is a manoeuvre to avoid.
constexpr float kRightTurnCost = 5;
constexpr float kLeftTurnCost = 12;
constexpr float kJunctionCost = 10;
constexpr float kTurnRoundCost = 400;
constexpr float kStraightDegrees = 35;
// Where the drive line joins the lane after the van's own place, and where the last stretch leaves
// the lane for the target's centre.
constexpr float kMergeAhead = 6;
constexpr float kMergePerMetreAcross = 3;
constexpr float kFinalStretch = 8;
// Where a junction's square ends, measured from its node along a road.
constexpr float kJunctionExit = 9;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
Vec3 RightOf(Vec3 d) { return {d.z, 0, -d.x}; }
float Cross2(Vec3 a, Vec3 b) { return a.x * b.z - a.z * b.x; }

// The signed change of heading from a to b in degrees; positive is a right turn.
float TurnDegrees(Vec3 a, Vec3 b) {
    float t = (std::atan2(b.x, b.z) - std::atan2(a.x, a.z)) * 180 / 3.14159265f;
    while (t > 180) t -= 360;
    while (t <= -180) t += 360;
    return t;
}

float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b, float* along) {
    Vec3 ab = Flat(b - a), ap = Flat(p - a);
    float len = ab.Length();
    float t = len > 0 ? std::clamp(Dot(ap, ab) / len, 0.0f, len) : 0;
    if (along) *along = t;
    return Flat(p - (a + ab.Normalized() * t)).Length();
}

int OtherEnd(const RoadEdge& e, int node) { return e.from == node ? e.to : e.from; }

}  // namespace

// A* over arrivals: a state is a node together with the node the van came from, so every step knows
// the turn it makes. The target is one more node, reached from either end of its road.
struct RoutePlanner::Search {
    const RoutePlanner& planner;
    const RoadPlace& target;
    int nodeCount;
    int goal;  // the target's own index, one past the nodes
    std::vector<float> cost;
    std::vector<int> parent;

    struct Open {
        float estimate;
        int state;
        bool operator<(const Open& o) const { return estimate > o.estimate; }
    };
    std::priority_queue<Open> open;

    Search(const RoutePlanner& p, const RoadPlace& t)
        : planner(p), target(t), nodeCount(int(p.roads_.nodes.size())), goal(nodeCount) {
        size_t states = size_t(nodeCount + 2) * size_t(nodeCount + 1);
        cost.assign(states, std::numeric_limits<float>::max());
        parent.assign(states, -1);
    }
    // prev -1 (no way in known) is stored as nodeCount + 1.
    int State(int prev, int node) const { return (prev < 0 ? nodeCount + 1 : prev) * (nodeCount + 1) + node; }
    int NodeOf(int state) const { return state % (nodeCount + 1); }
    int PrevOf(int state) const {
        int p = state / (nodeCount + 1);
        return p == nodeCount + 1 ? -1 : p;
    }
    Vec3 Place(int node) const { return node == goal ? target.point : planner.Node(node); }
    float Heuristic(int node) const { return Flat(Place(node) - target.point).Length(); }

    float TurnCost(int prev, int node, int next) const {
        if (prev < 0) return 0;
        if (next == prev) return kTurnRoundCost;
        float turn = TurnDegrees(planner.Node(node) - planner.Node(prev), Place(next) - planner.Node(node));
        if (std::fabs(turn) < kStraightDegrees) return 0;
        return turn > 0 ? kRightTurnCost : kLeftTurnCost;
    }
    void Push(int prev, int node, float g, int from) {
        int s = State(prev, node);
        if (g >= cost[size_t(s)]) return;
        cost[size_t(s)] = g;
        parent[size_t(s)] = from;
        open.push({g + Heuristic(node), s});
    }
    // Steps from a node: along every road, and onto the target's road towards the target.
    void Expand(int s) {
        const int node = NodeOf(s), prev = PrevOf(s);
        const float g = cost[size_t(s)];
        const RoadNetwork& net = planner.roads_;
        for (const RoadEdge& e : net.edges) {
            if (e.from != node && e.to != node) continue;
            int next = OtherEnd(e, node);
            float length = Flat(planner.Node(next) - planner.Node(node)).Length();
            Push(node, next, g + length + kJunctionCost + TurnCost(prev, node, next), s);
        }
        if (target.edge >= 0) {
            const RoadEdge& e = net.edges[size_t(target.edge)];
            if (e.from != node && e.to != node) return;
            float length = Flat(planner.Node(e.to) - planner.Node(e.from)).Length();
            float toTarget = node == e.from ? target.along : length - target.along;
            // Going on towards the far end of the road counts as the turn onto it.
            int far = OtherEnd(e, node);
            float turn = prev == far ? kTurnRoundCost : TurnCost(prev, node, far);
            Push(node, goal, g + toTarget + kJunctionCost + turn, s);
        }
    }
    bool Done(int s) const {
        int node = NodeOf(s);
        return node == goal || (target.node >= 0 && node == target.node);
    }
    // Runs until the target is reached; the state reached, or -1.
    int Run() {
        while (!open.empty()) {
            Open top = open.top();
            open.pop();
            if (top.estimate - Heuristic(NodeOf(top.state)) > cost[size_t(top.state)]) continue;  // stale
            if (Done(top.state)) return top.state;
            if (NodeOf(top.state) != goal) Expand(top.state);
        }
        return -1;
    }
    std::vector<int> Nodes(int s) const {
        std::vector<int> nodes;
        for (; s >= 0; s = parent[size_t(s)])
            if (NodeOf(s) != goal) nodes.push_back(NodeOf(s));
        std::reverse(nodes.begin(), nodes.end());
        return nodes;
    }
};

RoadPlace RoutePlanner::Locate(Vec3 p) const {
    RoadPlace place;
    place.point = Flat(p);
    for (size_t n = 0; n < roads_.nodes.size(); ++n) {
        Vec3 d = Flat(p - Node(int(n)));
        if (std::fabs(d.x) <= kJunctionReach && std::fabs(d.z) <= kJunctionReach) {
            place.node = int(n);
            return place;
        }
    }
    float best = std::numeric_limits<float>::max();
    for (size_t e = 0; e < roads_.edges.size(); ++e) {
        float along = 0;
        float d = DistanceToSegment(p, Node(roads_.edges[e].from), Node(roads_.edges[e].to), &along);
        if (d < best) best = d, place.edge = int(e), place.along = along;
    }
    return place;
}

Vec3 RoutePlanner::OnCentre(const RoadPlace& place) const {
    if (place.edge < 0) return place.node >= 0 ? Node(place.node) : place.point;
    const RoadEdge& e = roads_.edges[size_t(place.edge)];
    return Node(e.from) + Flat(Node(e.to) - Node(e.from)).Normalized() * place.along;
}

bool RoutePlanner::StraightAhead(const RoadPlace& from, Vec3 forward, const RoadPlace& target) const {
    if (from.edge < 0 || from.edge != target.edge) return false;
    const RoadEdge& e = roads_.edges[size_t(from.edge)];
    float sign = Dot(Flat(forward), Flat(Node(e.to) - Node(e.from))) >= 0 ? 1.0f : -1.0f;
    return (target.along - from.along) * sign > 0;
}

std::vector<int> RoutePlanner::NodesBetween(const RoadPlace& from, Vec3 forward, const RoadPlace& target) const {
    if (roads_.nodes.empty() || StraightAhead(from, forward, target)) return {};
    Search search(*this, target);
    if (from.node >= 0) {
        // In a junction: every road out is open except the one straight behind the van.
        int behind = -1;
        float most = 0;
        for (int n : roads_.Neighbours(from.node)) {
            float d = Dot(Flat(Node(n) - Node(from.node)).Normalized(), Flat(forward).Normalized());
            if (d < most) most = d, behind = n;
        }
        search.Push(behind, from.node, 0, -1);
    } else if (from.edge >= 0) {
        const RoadEdge& e = roads_.edges[size_t(from.edge)];
        bool towardsTo = Dot(Flat(forward), Flat(Node(e.to) - Node(e.from))) >= 0;
        int ahead = towardsTo ? e.to : e.from, behind = towardsTo ? e.from : e.to;
        float length = Flat(Node(e.to) - Node(e.from)).Length();
        float toAhead = towardsTo ? length - from.along : from.along;
        search.Push(behind, ahead, toAhead, -1);
        search.Push(ahead, behind, length - toAhead + kTurnRoundCost, -1);
        // The target behind on the van's own road: turning round reaches it directly.
        if (from.edge == target.edge) {
            float direct = std::fabs(target.along - from.along) + kTurnRoundCost;
            int reached = search.Run();
            if (reached < 0 || search.cost[size_t(reached)] > direct) return {};
            return search.Nodes(reached);
        }
    }
    int reached = search.Run();
    return reached < 0 ? std::vector<int>{} : search.Nodes(reached);
}

DriveLine RoutePlanner::Plan(Vec3 from, Vec3 forward, Vec3 target) const {
    if (roads_.nodes.empty()) return {};
    RoadPlace start = Locate(from), goal = Locate(target);
    start.point = Flat(from);
    goal.point = Flat(target);
    return Build(start, forward, goal, NodesBetween(start, forward, goal));
}

namespace {

// Collects the drive line's points, each leg on the lane to the right of its direction.
class LineBuilder {
public:
    explicit LineBuilder(DriveLine& line) : line_(line) {}
    void Add(Vec3 p) { line_.points.push_back(Flat(p)); }
    static Vec3 Lane(Vec3 at, Vec3 dir) { return at + RightOf(dir) * RoutePlanner::kLaneOffset; }

    // The corner where the lane coming in along `in` meets the lane going out along `out`.
    void Corner(int node, Vec3 at, Vec3 in, Vec3 out) {
        line_.junctions.push_back({node, line_.points.size(), in});
        float cross = Cross2(in, out);
        if (std::fabs(cross) < 0.2f) {
            Add(Lane(at, in));
            if (Dot(in, out) < 0) Add(Lane(at, out));  // turning round: across to the other side
            return;
        }
        Vec3 p1 = Lane(at, in), p2 = Lane(at, out);
        float t = Cross2(p2 - p1, out) / cross;
        Add(p1 + in * t);
    }

private:
    DriveLine& line_;
};

}  // namespace

DriveLine RoutePlanner::Build(const RoadPlace& from, Vec3 forward, const RoadPlace& target,
                              const std::vector<int>& nodes) const {
    DriveLine line;
    LineBuilder b(line);
    b.Add(from.point);
    // The way in to the first node: along the van's road, or the van's own heading inside a junction.
    Vec3 previous = from.point - Flat(forward).Normalized() * 20;
    if (from.edge >= 0 && !nodes.empty()) previous = Node(OtherEnd(roads_.edges[size_t(from.edge)], nodes[0]));
    if (from.edge >= 0 && nodes.empty()) previous = from.point - Flat(target.point - from.point).Normalized() * 20;
    Vec3 firstAt = nodes.empty() ? target.point : Node(nodes[0]);
    Vec3 in = Flat(firstAt - previous).Normalized();
    if (from.edge >= 0) {
        // Back onto the lane gently: the further the van stands from it, the longer the way across.
        Vec3 centre = OnCentre(from);
        float across = std::fabs(Dot(from.point - LineBuilder::Lane(centre, in), RightOf(in)));
        float merge = std::max(kMergeAhead, kMergePerMetreAcross * across);
        if (Dot(Flat(firstAt - from.point), in) > merge + kFinalStretch + kJunctionExit)
            b.Add(LineBuilder::Lane(centre + in * merge, in));
    }

    for (size_t i = 0; i < nodes.size(); ++i) {
        Vec3 at = Node(nodes[i]);
        if (i > 0) in = Flat(at - Node(nodes[i - 1])).Normalized();
        if (target.node == nodes[i]) {
            if (i > 0 || from.node < 0) b.Add(LineBuilder::Lane(at - in * (kJunctionExit + kFinalStretch), in));
            break;
        }
        Vec3 next = i + 1 < nodes.size() ? Node(nodes[i + 1])
                                         : Node(OtherEnd(roads_.edges[size_t(target.edge)], nodes[i]));
        Vec3 out = Flat(next - at).Normalized();
        if (i == 0 && from.node == nodes[0]) b.Add(LineBuilder::Lane(at + out * kJunctionExit, out));
        else b.Corner(nodes[i], at, in, out);
    }
    // The last stretch: off the lane and straight into the target's centre.
    if (target.node < 0) {
        Vec3 lastAt = nodes.empty() ? previous : Node(nodes.back());
        Vec3 dir = Flat(target.point - lastAt);
        Vec3 along = nodes.empty() ? in : dir.Normalized();
        if (!nodes.empty() && target.edge >= 0) {
            const RoadEdge& e = roads_.edges[size_t(target.edge)];
            along = Flat(Node(OtherEnd(e, nodes.back())) - lastAt).Normalized();
        }
        Vec3 approach = (target.edge >= 0 ? OnCentre(target) : target.point) - along * kFinalStretch;
        if (Dot(Flat(approach - line.points.back()), along) > 2) b.Add(LineBuilder::Lane(approach, along));
    }
    b.Add(target.point);
    return line;
}

}  // namespace kr
