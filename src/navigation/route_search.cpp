// The search for the cheapest way over the road graph.
#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "navigation/ground.h"
#include "navigation/route_planner.h"

namespace kr {
namespace {

using ground::Flat;

// What a way costs beyond its length, in metres of road. A turn takes longer than going straight on,
// a left turn crosses the oncoming lanes, every junction may hold the van at a red light, and turning
// round in the street is a manoeuvre to avoid.
constexpr float kRightTurnCost = 5;
constexpr float kLeftTurnCost = 12;
constexpr float kJunctionCost = 10;
constexpr float kTurnRoundCost = 400;
constexpr float kStraightDegrees = 35;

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
        float cost;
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
    Vec3 Place(int node) const { return node == goal ? target.point : planner.NodeAt(node); }
    float Heuristic(int node) const { return Flat(Place(node) - target.point).Length(); }

    float TurnCost(int prev, int node, int next) const {
        if (prev < 0) return 0;
        if (next == prev) return kTurnRoundCost;
        float turn = ground::TurnDegrees(planner.NodeAt(node) - planner.NodeAt(prev),
                                         Place(next) - planner.NodeAt(node));
        if (std::fabs(turn) < kStraightDegrees) return 0;
        return turn > 0 ? kRightTurnCost : kLeftTurnCost;
    }
    void Push(int prev, int node, float g, int from) {
        int s = State(prev, node);
        if (g >= cost[size_t(s)]) return;
        cost[size_t(s)] = g;
        parent[size_t(s)] = from;
        open.push({g + Heuristic(node), g, s});
    }
    // Steps from a node: along every road, and onto the target's road towards the target.
    void Expand(int s) {
        const int node = NodeOf(s), prev = PrevOf(s);
        const float g = cost[size_t(s)];
        const RoadNetwork& net = planner.roads_;
        for (const RoadEdge& e : net.edges) {
            if (e.from != node && e.to != node) continue;
            int next = e.OtherEnd(node);
            float length = Flat(planner.NodeAt(next) - planner.NodeAt(node)).Length();
            Push(node, next, g + length + kJunctionCost + TurnCost(prev, node, next), s);
        }
        if (target.edge >= 0) {
            const RoadEdge& e = net.edges[size_t(target.edge)];
            if (e.from != node && e.to != node) return;
            float length = Flat(planner.NodeAt(e.to) - planner.NodeAt(e.from)).Length();
            float toTarget = node == e.from ? target.along : length - target.along;
            // Going on towards the far end of the road counts as the turn onto it.
            int far = e.OtherEnd(node);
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
            if (top.cost > cost[size_t(top.state)]) continue;  // a cheaper way here was found since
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

std::vector<int> RoutePlanner::NodesBetween(const RoadPlace& from, Vec3 forward,
                                            const RoadPlace& target) const {
    if (roads_.nodes.empty() || StraightAhead(from, forward, target)) return {};
    Search search(*this, target);
    if (from.node >= 0) {
        // In a junction: every road out is open except the one straight behind the van.
        int behind = -1;
        float most = 0;
        for (int n : roads_.Neighbours(from.node)) {
            float d = Dot(Flat(NodeAt(n) - NodeAt(from.node)).Normalized(), Flat(forward).Normalized());
            if (d < most) most = d, behind = n;
        }
        search.Push(behind, from.node, 0, -1);
    } else if (from.edge >= 0) {
        const RoadEdge& e = roads_.edges[size_t(from.edge)];
        bool towardsTo = Dot(Flat(forward), Flat(NodeAt(e.to) - NodeAt(e.from))) >= 0;
        int ahead = towardsTo ? e.to : e.from, behind = towardsTo ? e.from : e.to;
        float length = Flat(NodeAt(e.to) - NodeAt(e.from)).Length();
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

}  // namespace kr
