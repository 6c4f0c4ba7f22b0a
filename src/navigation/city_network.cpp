// The city's roads as data: a grid of avenues and streets, a diagonal street and a side street, joined
// at junctions. Every van start place and every marker place of the level tables lies on one of them.
#include "navigation/city_network.h"

#include <cmath>

namespace kr {
namespace {

constexpr float kPi = 3.14159265f;

// The grid's lines. Each van start of the level tables lies in the inner lane of the way it faces, the
// road's centre-line 2 m to its left (traffic keeps right); every marker place lies on a road.
constexpr float kAvenues[] = {58.5f, 328, 456, 585, 760.3f};  // x of the north-south roads
constexpr float kStreets[] = {74.6f, 238, 328, 577, 781};     // z of the east-west roads

// The 585 avenue holds two starts facing opposite ways 0.3 m apart across it: level 4's northbound at
// (584.7, 478.56) and level 3's southbound at (585, 505). It jogs between them, so each start is in its
// own inner lane: south of the jog its centre-line runs at x 582.7, north of it at 587.
constexpr int kJoggingAvenue = 3;
constexpr float kJogSouthX = 582.7f, kJogNorthX = 587;
constexpr float kJogSouthZ = 482, kJogNorthZ = 502;

// The level-6 start (653, 622.1) faces heading −41 along the diagonal street, whose centre-line runs 2 m
// to its left, from the 577 street up to the 781 street.
constexpr Vec3 kDiagonalThrough{651.49f, 0, 620.79f};
constexpr float kDiagonalHeading = -41;
// The side street of the level-6 parking point (552.78, 525.19), between the 456 and 585 avenues.
constexpr float kSideStreetZ = 525.19f;

// Where avenue `i` runs at `z`.
float AvenueX(int i, float z) {
    if (i != kJoggingAvenue) return kAvenues[i];
    return z < kJogSouthZ + 1 ? kJogSouthX : kJogNorthX;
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

RoadNetwork MakeRoadNetwork() {
    NetworkBuilder b;
    const float west = kAvenues[0], north = kStreets[4];
    Vec3 diagonalSouth = OnDiagonalAtZ(kStreets[3]), diagonalNorth = OnDiagonalAtZ(north);
    // The east-west streets. The northern one stops at the diagonal: east of it lies the marker yard.
    for (int i = 0; i < 4; ++i) {
        std::vector<Vec3> row;
        for (int a = 0; a < 5; ++a) row.push_back({AvenueX(a, kStreets[i]), 0, kStreets[i]});
        if (i == 3) row.insert(row.begin() + 4, diagonalSouth);
        b.Road(row);
    }
    b.Road({{west, 0, north}, {kAvenues[1], 0, north}, {kAvenues[2], 0, north}, diagonalNorth});
    // The north-south avenues. The 585 and 760.3 avenues end at the 577 street, short of the yard.
    for (int i = 0; i < 5; ++i) {
        std::vector<Vec3> column;
        for (int j = 0; j < (i >= 3 ? 4 : 5); ++j) {
            column.push_back({AvenueX(i, kStreets[j]), 0, kStreets[j]});
            if (i == 2 || i == 3)
                if (j == 2) {
                    if (i == kJoggingAvenue)
                        for (float z : {kJogSouthZ, kJogNorthZ}) column.push_back({AvenueX(i, z), 0, z});
                    column.push_back({AvenueX(i, kSideStreetZ), 0, kSideStreetZ});
                }
        }
        b.Road(column);
    }
    b.Road({diagonalSouth, diagonalNorth});
    b.Road({{kAvenues[2], 0, kSideStreetZ}, {AvenueX(kJoggingAvenue, kSideStreetZ), 0, kSideStreetZ}});
    b.Lanes();
    // Where the dogs wait beside the junction of the 585 avenue and the 328 street, up to its sidewalks.
    b.net.forecourts.push_back({{562.9f, 0, 307.5f}, 9.5f, 8.8f, 0});
    return b.net;
}

}  // namespace kr
