// The city's ground, roads and the structures that belong to the road network: markings, sidewalks,
// the tunnel and the marker yard. Buildings, trees, lamps and traffic lights are in city_props.cpp.
#include "scenes/city/city.h"

#include <cmath>

#include "scenes/city/city_parts.h"
#include "scenes/city/city_props.h"

namespace kr {
namespace {

constexpr float kRoadThickness = 0.2f;
constexpr float kRoadTop = 0.02f;       // a hair above the ground, so the asphalt is drawn over the grass
constexpr float kJunctionTop = 0.025f;  // and junction squares over the roads that meet in them
constexpr float kJunctionHalf = 8;
constexpr float kSidewalkWidth = 3;
constexpr float kSidewalkTop = 0.15f;
constexpr float kMarkingTop = 0.035f;

// The tunnel: a covered stretch of the 328 avenue between the 328 and 577 streets.
constexpr Vec3 kTunnelCenter{328, 0, 470};
constexpr float kTunnelHalfLength = 50;
constexpr float kTunnelHalfWidth = 11.75f;  // walls outside the sidewalks
constexpr float kTunnelHeight = 6.5f;

struct CityLooks {
    std::shared_ptr<Material> grass = MakeMaterial("Grass", {0.36f, 0.55f, 0.27f, 1}, "grass");
    std::shared_ptr<Material> asphalt = MakeMaterial("Asphalt", {0.22f, 0.22f, 0.24f, 1}, "asphalt");
    std::shared_ptr<Material> sidewalk = MakeMaterial("Sidewalk", {0.78f, 0.77f, 0.74f, 1}, "sidewalk");
    std::shared_ptr<Material> white = MakeMaterial("LaneWhite", {0.95f, 0.95f, 0.95f, 1});
    std::shared_ptr<Material> yellow = MakeMaterial("LaneYellow", {0.98f, 0.8f, 0.15f, 1});
    std::shared_ptr<Material> zebra = MakeMaterial("Zebra", {1, 1, 1, 1}, "zebra");
    std::shared_ptr<Material> concrete = MakeMaterial("Concrete", {0.62f, 0.6f, 0.58f, 1}, "brick");
    std::shared_ptr<Material> fence = MakeMaterial("Fence", {0.35f, 0.38f, 0.4f, 1});
};

Quat HeadingRotation(float heading) { return Quat::FromEuler({0, heading, 0}); }

// A flat box on the ground, turned to a heading; solid when `solid`.
GameObject& Slab(Engine& engine, GameObject* parent, const std::string& name, const GroundRect& r, float top,
                 float thickness, std::shared_ptr<Material> m, bool solid) {
    Vec3 size{r.halfWidth * 2, thickness, r.halfLength * 2};
    Vec3 at{r.center.x, top - thickness / 2, r.center.z};
    GameObject& o = solid ? AddSolidPart(engine, parent, name, at, size, std::move(m))
                          : AddPart(engine, parent, name, MeshShape::Box, at, size, std::move(m));
    o.transform().SetLocalRotation(HeadingRotation(r.heading));
    return o;
}

void BuildTerrain(Engine& engine, CityLayout& city, const CityLooks& looks) {
    GameObject& t =
        AddSolidPart(engine, city.root, "Terrain", {410, -0.5f, 430}, {1100, 1, 1100}, looks.grass);
    city.terrain = &t;
}

// Where a road only bends a little (a jog of the avenue), it runs on without a junction square: its
// markings and sidewalks carry on through the bend.
constexpr float kShallowBendDot = 0.9f;

bool IsShallowBend(const RoadNetwork& net, int node) {
    std::vector<int> ends = net.Neighbours(node);
    if (ends.size() != 2) return false;
    const Vec3 at = net.nodes[size_t(node)].position;
    Vec3 in = (at - net.nodes[size_t(ends[0])].position).Normalized();
    Vec3 out = (net.nodes[size_t(ends[1])].position - at).Normalized();
    return Dot(in, out) > kShallowBendDot;
}

// The part of an edge between its junction squares.
GroundRect OpenStretch(const RoadNetwork& net, int edge, float halfWidth, float offset) {
    GroundRect r = net.EdgeRect(edge);
    Vec3 forward{std::sin(r.heading * 3.14159265f / 180), 0, std::cos(r.heading * 3.14159265f / 180)};
    Vec3 right{forward.z, 0, -forward.x};
    const float trimFrom = IsShallowBend(net, net.edges[size_t(edge)].from) ? 0 : kJunctionHalf;
    const float trimTo = IsShallowBend(net, net.edges[size_t(edge)].to) ? 0 : kJunctionHalf;
    r.center = r.center + right * offset + forward * ((trimFrom - trimTo) / 2);
    r.halfLength = std::max(0.0f, r.halfLength - (trimFrom + trimTo) / 2);
    r.halfWidth = halfWidth;
    return r;
}

void BuildMarkings(Engine& engine, GameObject* roads, const RoadNetwork& net, int edge,
                   const CityLooks& looks) {
    const float half = net.edges[edge].width / 2;
    Slab(engine, roads, "CentreLine", OpenStretch(net, edge, 0.15f, 0), kMarkingTop, 0.01f, looks.yellow,
         false);
    for (float side : {-1.0f, 1.0f}) {
        Slab(engine, roads, "LaneLine", OpenStretch(net, edge, 0.1f, side * half / 2), kMarkingTop, 0.01f,
             looks.white, false);
        Slab(engine, roads, "EdgeLine", OpenStretch(net, edge, 0.1f, side * (half - 0.4f)), kMarkingTop,
             0.01f, looks.white, false);
    }
}

// Zebra crossings on every road where it enters a junction of three or more roads.
void BuildCrossings(Engine& engine, GameObject* roads, const RoadNetwork& net, const CityLooks& looks) {
    for (size_t e = 0; e < net.edges.size(); ++e) {
        GroundRect r = net.EdgeRect(int(e));
        Vec3 dir = (net.nodes[net.edges[e].to].position - net.nodes[net.edges[e].from].position).Normalized();
        for (int end = 0; end < 2; ++end) {
            int node = end ? net.edges[e].to : net.edges[e].from;
            if (net.Neighbours(node).size() < 3 || r.halfLength < 2 * kJunctionHalf) continue;
            Vec3 at = net.nodes[node].position + dir * ((end ? -1.0f : 1.0f) * (kJunctionHalf + 2));
            Slab(engine, roads, "Crossing", {at, 1.5f, r.halfWidth - 0.6f, r.heading}, kMarkingTop, 0.01f,
                 looks.zebra, false);
        }
    }
}

// Roads, junction squares and sidewalks are tagged "road": paved ground, where an overturned van lands.
void BuildRoads(Engine& engine, CityLayout& city, const CityLooks& looks) {
    const RoadNetwork& net = city.roads;
    GameObject& roads = engine.CreateObject("Roads", city.root);
    for (size_t e = 0; e < net.edges.size(); ++e) {
        Slab(engine, &roads, "Road", net.EdgeRect(int(e)), kRoadTop, kRoadThickness, looks.asphalt, true)
            .SetTag("road");
        BuildMarkings(engine, &roads, net, int(e), looks);
        float out = net.edges[e].width / 2 + kSidewalkWidth / 2;
        for (float side : {-1.0f, 1.0f})
            Slab(engine, &roads, "Sidewalk", OpenStretch(net, int(e), kSidewalkWidth / 2, side * out),
                 kSidewalkTop, kRoadThickness, looks.sidewalk, true)
                .SetTag("road");
    }
    for (size_t n = 0; n < net.nodes.size(); ++n)
        if (!IsShallowBend(net, int(n)))
            Slab(engine, &roads, "Junction", net.JunctionRect(int(n)), kJunctionTop, kRoadThickness,
                 looks.asphalt, true)
                .SetTag("road");
    for (const GroundRect& f : net.forecourts)
        Slab(engine, &roads, "Forecourt", f, kRoadTop, kRoadThickness, looks.sidewalk, true).SetTag("road");
    BuildCrossings(engine, &roads, net, looks);
}

// Walls and a roof over the 328 avenue, and the volume inside them that darkens the scene.
void BuildTunnel(Engine& engine, CityLayout& city, const CityLooks& looks) {
    GameObject& tunnel = engine.CreateObject("Tunnel", city.root);
    const Vec3 c = kTunnelCenter;
    for (float side : {-1.0f, 1.0f})
        AddSolidPart(engine, &tunnel, "TunnelWall", {c.x + side * kTunnelHalfWidth, kTunnelHeight / 2, c.z},
                     {0.5f, kTunnelHeight, kTunnelHalfLength * 2}, looks.concrete);
    AddSolidPart(engine, &tunnel, "TunnelRoof", {c.x, kTunnelHeight + 0.4f, c.z},
                 {kTunnelHalfWidth * 2 + 0.5f, 0.8f, kTunnelHalfLength * 2}, looks.concrete);
    GameObject& volume = engine.CreateObject("AtmoXfade", city.root);
    volume.transform().SetLocalPosition({c.x, kTunnelHeight / 2, c.z});
    ColliderDef def;
    def.size = {kTunnelHalfWidth * 2 - 1, kTunnelHeight, kTunnelHalfLength * 2};
    def.isTrigger = true;
    volume.AddComponent<Collider>(def);
    city.atmoXfade = &volume;
}

// A fenced square with no way in: where the markers wait while no stop needs them.
void BuildMarkerYard(Engine& engine, CityLayout& city, const CityLooks& looks) {
    GameObject& yard = engine.CreateObject("MarkerYard", city.root);
    const Vec3 c = kMarkerYard;
    const float h = kMarkerYardHalfSize, height = 3;
    AddSolidPart(engine, &yard, "YardFence", {c.x, height / 2, c.z - h}, {2 * h, height, 0.4f}, looks.fence);
    AddSolidPart(engine, &yard, "YardFence", {c.x, height / 2, c.z + h}, {2 * h, height, 0.4f}, looks.fence);
    AddSolidPart(engine, &yard, "YardFence", {c.x - h, height / 2, c.z}, {0.4f, height, 2 * h}, looks.fence);
    AddSolidPart(engine, &yard, "YardFence", {c.x + h, height / 2, c.z}, {0.4f, height, 2 * h}, looks.fence);
    AddPart(engine, &yard, "YardFloor", MeshShape::Box, {c.x, 0.01f, c.z}, {2 * h, 0.02f, 2 * h},
            looks.concrete);
}

}  // namespace

CityLayout BuildCity(Engine& engine) {
    CityLayout city;
    city.roads = MakeRoadNetwork();
    city.root = &engine.CreateObject("City");
    CityLooks looks;
    BuildTerrain(engine, city, looks);
    BuildRoads(engine, city, looks);
    BuildTunnel(engine, city, looks);
    BuildMarkerYard(engine, city, looks);
    // Buildings and trees keep clear of the tunnel and the yard as they do of the roads.
    std::vector<GroundRect> reserved{{kTunnelCenter, kTunnelHalfLength + 4, kTunnelHalfWidth + 3, 0},
                                     {kMarkerYard, kMarkerYardHalfSize + 4, kMarkerYardHalfSize + 4, 0}};
    BuildCityProps(engine, city, reserved);
    return city;
}

}  // namespace kr
