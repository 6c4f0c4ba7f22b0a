// The city's roads as data: a grid of avenues and streets, a diagonal street and a side street, joined
// at junctions. Every van start place and every marker place of the level tables lies on one of them.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "scenes/city/city.h"

namespace kr {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kJunctionHalf = 8;  // a junction is the square where roads of 16 m cross

// The grid's lines, each through the places of the level tables that stand along it.
constexpr float kAvenues[] = {58.5f, 326, 456, 585, 762.3f};       // x of the north-south roads
constexpr float kStreets[] = {74.6f, 236.5f, 334, 573.3f, 781};    // z of the east-west roads

// The level-6 start (653, 622.1) faces heading −41 along the diagonal street, which runs from the
// 573.3 street up to the 781 street.
constexpr Vec3 kDiagonalThrough{653, 0, 622.1f};
constexpr float kDiagonalHeading = -41;
// The side street of the level-6 parking point (552.78, 525.19), between the 456 and 585 avenues.
constexpr float kSideStreetZ = 525.19f;

float Heading(Vec3 from, Vec3 to) { return std::atan2(to.x - from.x, to.z - from.z) * 180 / kPi; }

Vec3 RotateToGround(Vec3 local, float heading) {
    float h = heading * kPi / 180, c = std::cos(h), s = std::sin(h);
    // Forward (local z) is (sin h, cos h); right (local x) is (cos h, −sin h).
    return {local.x * c + local.z * s, 0, -local.x * s + local.z * c};
}

Vec3 OnDiagonalAtZ(float z) {
    float t = std::tan(kDiagonalHeading * kPi / 180);
    return {kDiagonalThrough.x + (z - kDiagonalThrough.z) * t, 0, z};
}

class NetworkBuilder {
public:
    int Node(Vec3 p) {
        for (size_t i = 0; i < net.nodes.size(); ++i)
            if ((net.nodes[i].position - p).Length() < 0.5f) return int(i);
        net.nodes.push_back({p});
        return int(net.nodes.size() - 1);
    }
    void Edge(int a, int b) {
        if (a != b) net.edges.push_back({a, b});
    }
    // A straight road through a row of nodes, joined one to the next.
    void Road(std::vector<Vec3> points) {
        for (size_t i = 0; i + 1 < points.size(); ++i) Edge(Node(points[i]), Node(points[i + 1]));
    }
    void Lanes() {
        for (size_t e = 0; e < net.edges.size(); ++e)
            for (int dir = 0; dir < 2; ++dir) {
                int from = dir ? net.edges[e].to : net.edges[e].from;
                int to = dir ? net.edges[e].from : net.edges[e].to;
                Vec3 a = net.nodes[from].position, b = net.nodes[to].position;
                Vec3 d = (b - a).Normalized();
                Vec3 right{d.z, 0, -d.x};
                for (float offset : {RoadNetwork::kOuterLane, RoadNetwork::kInnerLane})
                    net.lanes.push_back({int(e), from, to, a + right * offset, b + right * offset});
            }
    }
    RoadNetwork net;
};

}  // namespace

bool GroundRect::Contains(Vec3 p, float margin) const {
    Vec3 d = p - center;
    float h = heading * kPi / 180, c = std::cos(h), s = std::sin(h);
    float along = d.x * s + d.z * c;
    float across = d.x * c - d.z * s;
    return std::fabs(along) <= halfLength + margin && std::fabs(across) <= halfWidth + margin;
}

// Separating axes of two rectangles on the ground: they overlap unless one of their four axes parts them.
bool GroundRect::Overlaps(const GroundRect& o) const {
    auto corners = [](const GroundRect& r) {
        std::vector<Vec3> out;
        for (float a : {-1.0f, 1.0f})
            for (float b : {-1.0f, 1.0f}) out.push_back(r.center + RotateToGround({b * r.halfWidth, 0, a * r.halfLength}, r.heading));
        return out;
    };
    auto ca = corners(*this), cb = corners(o);
    for (float h : {heading, heading + 90, o.heading, o.heading + 90}) {
        Vec3 axis = RotateToGround({0, 0, 1}, h);
        float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
        for (Vec3 p : ca) minA = std::min(minA, Dot(p, axis)), maxA = std::max(maxA, Dot(p, axis));
        for (Vec3 p : cb) minB = std::min(minB, Dot(p, axis)), maxB = std::max(maxB, Dot(p, axis));
        if (maxA < minB || maxB < minA) return false;
    }
    return true;
}

GroundRect RoadNetwork::EdgeRect(int edge) const {
    const RoadEdge& e = edges[edge];
    Vec3 a = nodes[e.from].position, b = nodes[e.to].position;
    return {(a + b) * 0.5f, (b - a).Length() * 0.5f, e.width * 0.5f, Heading(a, b)};
}

GroundRect RoadNetwork::JunctionRect(int node) const {
    return {nodes[node].position, kJunctionHalf, kJunctionHalf, 0};
}

bool RoadNetwork::OnRoad(Vec3 p) const {
    for (size_t e = 0; e < edges.size(); ++e)
        if (EdgeRect(int(e)).Contains(p)) return true;
    for (size_t n = 0; n < nodes.size(); ++n)
        if (JunctionRect(int(n)).Contains(p)) return true;
    return false;
}

bool RoadNetwork::OnPaved(Vec3 p) const {
    if (OnRoad(p)) return true;
    return std::any_of(forecourts.begin(), forecourts.end(), [&](const GroundRect& r) { return r.Contains(p); });
}

std::vector<int> RoadNetwork::Neighbours(int node) const {
    std::vector<int> out;
    for (const RoadEdge& e : edges) {
        if (e.from == node) out.push_back(e.to);
        if (e.to == node) out.push_back(e.from);
    }
    return out;
}

int RoadNetwork::NearestNode(Vec3 p) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < nodes.size(); ++i) {
        Vec3 d = nodes[i].position - p;
        d.y = 0;
        if (d.Length() < bestDistance) bestDistance = d.Length(), best = int(i);
    }
    return best;
}

std::vector<int> RoadNetwork::Reachable(int start) const {
    std::vector<int> seen;
    if (start < 0 || start >= int(nodes.size())) return seen;
    std::vector<bool> visited(nodes.size(), false);
    std::deque<int> queue{start};
    visited[start] = true;
    while (!queue.empty()) {
        int n = queue.front();
        queue.pop_front();
        seen.push_back(n);
        for (int next : Neighbours(n))
            if (!visited[next]) visited[next] = true, queue.push_back(next);
    }
    return seen;
}

RoadNetwork MakeRoadNetwork() {
    NetworkBuilder b;
    const float west = kAvenues[0], north = kStreets[4];
    Vec3 diagonalSouth = OnDiagonalAtZ(kStreets[3]), diagonalNorth = OnDiagonalAtZ(north);
    // The east-west streets. The northern one stops at the diagonal: east of it lies the marker yard.
    for (int i = 0; i < 4; ++i) {
        std::vector<Vec3> row;
        for (float x : kAvenues) row.push_back({x, 0, kStreets[i]});
        if (i == 3) row.insert(row.begin() + 4, diagonalSouth);
        b.Road(row);
    }
    b.Road({{west, 0, north}, {kAvenues[1], 0, north}, {kAvenues[2], 0, north}, diagonalNorth});
    // The north-south avenues. The 585 and 762.3 avenues end at the 573.3 street, short of the yard.
    for (int i = 0; i < 5; ++i) {
        std::vector<Vec3> column;
        for (int j = 0; j < (i >= 3 ? 4 : 5); ++j) {
            column.push_back({kAvenues[i], 0, kStreets[j]});
            if (i == 2 || i == 3)
                if (j == 2) column.push_back({kAvenues[i], 0, kSideStreetZ});
        }
        b.Road(column);
    }
    b.Road({diagonalSouth, diagonalNorth});
    b.Road({{kAvenues[2], 0, kSideStreetZ}, {kAvenues[3], 0, kSideStreetZ}});
    b.Lanes();
    // Where the dogs wait beside the junction of the 585 avenue and the 334 street.
    b.net.forecourts.push_back({{566, 0, 311}, 14, 12, 0});
    return b.net;
}

}  // namespace kr
