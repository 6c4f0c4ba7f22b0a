/*
 * Answers where a point stands on the roads and which nodes connect. Rectangles are worked out
 * from nodes and edges on each call and neighbours are found by scanning the edge list, so nothing
 * here needs refreshing when the network's vectors change. Headings are in degrees, 0 along +z and
 * 90 along +x, and the rectangle tests ignore height.
 */
#include "navigation/road_network.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace kr {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kJunctionHalf = 8;  // a junction is the square where roads of 16 m cross

float Heading(Vec3 from, Vec3 to) { return std::atan2(to.x - from.x, to.z - from.z) * 180 / kPi; }

Vec3 RotateToGround(Vec3 local, float heading) {
    float h = heading * kPi / 180, c = std::cos(h), s = std::sin(h);
    // Forward (local z) is (sin h, cos h); right (local x) is (cos h, -sin h).
    return {local.x * c + local.z * s, 0, -local.x * s + local.z * c};
}

}  // namespace

bool GroundRect::Contains(Vec3 p, float margin) const {
    Vec3 d = p - center;
    float h = heading * kPi / 180, c = std::cos(h), s = std::sin(h);
    // The inverse of RotateToGround: the offset is projected onto the rectangle's own axes. With
    // heading 90, an offset of (5, 0, 0) gives along 5 and across 0.
    float along = d.x * s + d.z * c;
    float across = d.x * c - d.z * s;
    return std::fabs(along) <= halfLength + margin && std::fabs(across) <= halfWidth + margin;
}

// Separating axes of two rectangles on the ground: they overlap unless one of their four axes parts them.
bool GroundRect::Overlaps(const GroundRect& o) const {
    auto corners = [](const GroundRect& r) {
        std::vector<Vec3> out;
        for (float a : {-1.0f, 1.0f})
            for (float b : {-1.0f, 1.0f})
                out.push_back(r.center + RotateToGround({b * r.halfWidth, 0, a * r.halfLength}, r.heading));
        return out;
    };
    auto ca = corners(*this), cb = corners(o);
    // Opposite sides are parallel, so two axes per rectangle are enough.
    for (float h : {heading, heading + 90, o.heading, o.heading + 90}) {
        Vec3 axis = RotateToGround({0, 0, 1}, h);
        float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
        for (Vec3 p : ca) minA = std::min(minA, Dot(p, axis)), maxA = std::max(maxA, Dot(p, axis));
        for (Vec3 p : cb) minB = std::min(minB, Dot(p, axis)), maxB = std::max(maxB, Dot(p, axis));
        // Strict comparisons: rectangles that merely touch count as overlapping.
        if (maxA < minB || maxB < minA) return false;
    }
    return true;
}

GroundRect RoadNetwork::EdgeRect(int edge) const {
    const RoadEdge& e = edges[edge];
    Vec3 a = nodes[e.from].position, b = nodes[e.to].position;
    // Nodes at z 0 and z 100 on the same x give centre z 50, half length 50, half width 8 and
    // heading 0.
    return {(a + b) * 0.5f, (b - a).Length() * 0.5f, e.width * 0.5f, Heading(a, b)};
}

GroundRect RoadNetwork::JunctionRect(int node) const {
    // An edge's rectangle stops at its node, so this square covers the outer corner where two
    // roads meet at a bend.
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
    return std::any_of(forecourts.begin(), forecourts.end(),
                       [&](const GroundRect& r) { return r.Contains(p); });
}

std::vector<int> RoadNetwork::Neighbours(int node) const {
    std::vector<int> out;
    for (const RoadEdge& e : edges) {
        // Two roads joining the same pair of nodes list that neighbour twice.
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
        // On a tie the lower index stays; with no nodes the result remains -1, which Reachable
        // answers with an empty list.
        if (d.Length() < bestDistance) bestDistance = d.Length(), best = int(i);
    }
    return best;
}

std::vector<int> RoadNetwork::Reachable(int start) const {
    std::vector<int> seen;
    if (start < 0 || start >= int(nodes.size())) return seen;
    std::vector<bool> visited(nodes.size(), false);
    std::deque<int> queue{start};
    // Nodes are marked when queued, not when taken out, so one reached by several roads enters the
    // queue once.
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

}  // namespace kr
