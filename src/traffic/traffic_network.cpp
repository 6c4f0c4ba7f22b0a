#include "traffic/traffic_network.h"

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kStraightDegrees = 35;  // a smaller change of heading counts as going straight on
constexpr float kUTurnDegrees = 150;
// Two ways through a junction whose centre-lines come closer than this let cars touch: a car's half
// length and half width and a margin. Parallel lanes (4 m apart) stay clear of each other.
constexpr float kConflictDistance = 3.5f;
constexpr float kLateralGrip = 2.5f;  // m/s² of sideways acceleration a driver accepts in a turn
constexpr float kCurveSpeedCap = 14;
constexpr float kPhaseAxisDegrees = 40;  // approaches this close to one axis share a phase

float Heading(Vec3 d) { return std::atan2(d.x, d.z) * 180 / kPi; }

// The change of heading from a to b, in (-180, 180]; positive is a right turn.
float Turn(Vec3 a, Vec3 b) {
    float t = Heading(b) - Heading(a);
    while (t > 180) t -= 360;
    while (t <= -180) t += 360;
    return t;
}

Vec3 LaneDirection(const TrafficLaneDef& l) { return (l.end - l.start).Normalized(); }

class NetworkCompiler {
public:
    NetworkCompiler(const TrafficGraph& g, TrafficNetwork& n) : graph_(g), net_(n) {}

    bool Check(std::string* error) const;
    void Lanes();
    void Movements();
    void Conflicts();
    void Phases();

private:
    int MaxRank(int lane) const;
    bool Allowed(int a, int b) const;
    void AddMovement(int a, int b, int junction);
    const TrafficGraph& graph_;
    TrafficNetwork& net_;
};

bool NetworkCompiler::Check(std::string* error) const {
    if (graph_.lanes.empty()) return *error = "the graph has no lanes", false;
    const int junctions = int(graph_.junctions.size());
    for (size_t i = 0; i < graph_.lanes.size(); ++i) {
        const TrafficLaneDef& l = graph_.lanes[i];
        const std::string name = "lane " + std::to_string(i);
        if (l.fromJunction < -1 || l.fromJunction >= junctions || l.toJunction < -1 ||
            l.toJunction >= junctions)
            return *error = name + " names a junction that does not exist", false;
        if ((l.end - l.start).Length() < kMinTrafficLane)
            return *error = name + " is shorter than " + std::to_string(int(kMinTrafficLane)) + " m", false;
        if (l.rank < 0) return *error = name + " has a negative rank", false;
    }
    return true;
}

void NetworkCompiler::Lanes() {
    net_.laneDefs = graph_.lanes;
    for (const TrafficLaneDef& l : graph_.lanes) net_.lanes.push_back(TrafficPath::Line(l.start, l.end));
    net_.movementsFrom.assign(graph_.lanes.size(), {});
    net_.movementsInto.assign(graph_.lanes.size(), {});
    net_.lanePhase.assign(graph_.lanes.size(), -1);
    net_.junctionPhases.assign(graph_.junctions.size(), 0);
}

// The innermost rank among the lanes that run beside `lane` between the same two junctions.
int NetworkCompiler::MaxRank(int lane) const {
    const TrafficLaneDef& l = graph_.lanes[size_t(lane)];
    int best = 0;
    for (const TrafficLaneDef& o : graph_.lanes)
        if (o.fromJunction == l.fromJunction && o.toJunction == l.toJunction &&
            Dot(LaneDirection(o), LaneDirection(l)) > 0.9f)
            best = std::max(best, o.rank);
    return best;
}

// Keep right: right turns from the kerbside lane into the kerbside lane, left turns from the inner lane
// into the inner lane, straight on lane to like lane.
bool NetworkCompiler::Allowed(int a, int b) const {
    const TrafficLaneDef &la = graph_.lanes[size_t(a)], &lb = graph_.lanes[size_t(b)];
    float turn = Turn(LaneDirection(la), LaneDirection(lb));
    if (std::fabs(turn) <= kStraightDegrees) return lb.rank == std::min(la.rank, MaxRank(b));
    if (turn > 0) return la.rank == 0 && lb.rank == 0;
    return la.rank == MaxRank(a) && lb.rank == MaxRank(b);
}

void NetworkCompiler::AddMovement(int a, int b, int junction) {
    const TrafficLaneDef &la = graph_.lanes[size_t(a)], &lb = graph_.lanes[size_t(b)];
    TrafficMovement m;
    m.fromLane = a;
    m.toLane = b;
    m.junction = junction;
    m.path = TrafficPath::Curve(la.end, LaneDirection(la), lb.start, LaneDirection(lb));
    float angle = m.path.TurnAngle();
    float radius = angle > 0.05f ? m.path.length() / angle : 1e6f;
    m.speedLimit = std::min(kCurveSpeedCap, std::sqrt(kLateralGrip * radius));
    int index = int(net_.movements.size());
    net_.movementsFrom[size_t(a)].push_back(index);
    net_.movementsInto[size_t(b)].push_back(index);
    net_.movements.push_back(std::move(m));
}

// Every lane into a junction gets the ways its rank allows; a lane the rule leaves with none may take any
// way on, and only a dead end turns cars round.
void NetworkCompiler::Movements() {
    for (size_t a = 0; a < graph_.lanes.size(); ++a) {
        const int j = graph_.lanes[a].toJunction;
        if (j < 0) continue;
        std::vector<int> onward, uTurns;
        for (size_t b = 0; b < graph_.lanes.size(); ++b) {
            if (graph_.lanes[b].fromJunction != j) continue;
            float turn = Turn(LaneDirection(graph_.lanes[a]), LaneDirection(graph_.lanes[b]));
            (std::fabs(turn) > kUTurnDegrees ? uTurns : onward).push_back(int(b));
        }
        std::vector<int> chosen;
        for (int b : onward)
            if (Allowed(int(a), b)) chosen.push_back(b);
        if (chosen.empty()) chosen = onward;
        if (chosen.empty())
            for (int b : uTurns)
                if (graph_.lanes[size_t(b)].rank == graph_.lanes[a].rank) chosen.push_back(b);
        if (chosen.empty()) chosen = uTurns;
        for (int b : chosen) AddMovement(int(a), b, j);
    }
}

bool PathsMeet(const TrafficPath& a, const TrafficPath& b) {
    for (Vec3 p : a.points())
        for (Vec3 q : b.points()) {
            Vec3 d = p - q;
            if (d.x * d.x + d.z * d.z < kConflictDistance * kConflictDistance) return true;
        }
    return false;
}

void NetworkCompiler::Conflicts() {
    std::vector<std::vector<int>> atJunction(graph_.junctions.size());
    for (size_t m = 0; m < net_.movements.size(); ++m)
        atJunction[size_t(net_.movements[m].junction)].push_back(int(m));
    for (const std::vector<int>& list : atJunction)
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t k = i + 1; k < list.size(); ++k) {
                TrafficMovement &a = net_.movements[size_t(list[i])], &b = net_.movements[size_t(list[k])];
                if (a.fromLane == b.fromLane || PathsMeet(a.path, b.path)) {
                    a.conflicts.push_back(list[k]);
                    b.conflicts.push_back(list[i]);
                }
            }
}

// Approaches along one axis (opposite each other) share a phase; each further axis gets its own.
void NetworkCompiler::Phases() {
    for (size_t j = 0; j < graph_.junctions.size(); ++j) {
        if (!graph_.junctions[j].signalled) continue;
        std::vector<float> axes;
        for (size_t l = 0; l < graph_.lanes.size(); ++l) {
            if (graph_.lanes[l].toJunction != int(j)) continue;
            float axis = Repeat(Heading(LaneDirection(graph_.lanes[l])), 180);
            int phase = -1;
            for (size_t p = 0; p < axes.size() && phase < 0; ++p) {
                float d = std::fabs(axis - axes[p]);
                if (std::min(d, 180 - d) < kPhaseAxisDegrees) phase = int(p);
            }
            if (phase < 0) {
                phase = int(axes.size());
                axes.push_back(axis);
            }
            net_.lanePhase[l] = phase;
        }
        net_.junctionPhases[j] = int(axes.size());
    }
}

TrafficBox BoxRound(const TrafficPath& path) {
    const Vec3 first = path.points().front();
    TrafficBox box{first.x, first.z, first.x, first.z};
    for (Vec3 p : path.points()) {
        box.minX = std::min(box.minX, p.x);
        box.minZ = std::min(box.minZ, p.z);
        box.maxX = std::max(box.maxX, p.x);
        box.maxZ = std::max(box.maxZ, p.z);
    }
    return box;
}

}  // namespace

bool BuildTrafficNetwork(const TrafficGraph& graph, TrafficNetwork* out, std::string* error) {
    TrafficNetwork net;
    NetworkCompiler compiler(graph, net);
    if (!compiler.Check(error)) return false;
    compiler.Lanes();
    compiler.Movements();
    compiler.Conflicts();
    compiler.Phases();
    for (int path = 0; path < net.pathCount(); ++path) {
        net.pathLengths.push_back(net.Path(path).length());
        net.pathBoxes.push_back(BoxRound(net.Path(path)));
    }
    *out = std::move(net);
    return true;
}

}  // namespace kr
