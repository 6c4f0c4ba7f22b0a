#pragma once
// The city shared by the eight levels: flat ground "Terrain", one connected network of roads tagged
// "road" with lane markings, sidewalks, blocks of buildings, trees, street lamps, traffic lights at the
// junctions, a tunnel carrying the atmosphere volume "AtmoXfade", and a fenced yard where the markers
// wait out of the van's reach.
//
// The road network is also data (RoadNetwork): junctions joined by straight roads, each road with one
// lane centre-line per direction (traffic keeps right). Traffic and the autopilot drive on it.
#include <string>
#include <vector>

#include "platform/engine.h"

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

// The roads of the city.
RoadNetwork MakeRoadNetwork();

// The fenced yard: the parked place of the ParkingPoint, and where the DeliveryPoint waits while a level
// still has ParkingPoint stops. No road leads in; a fence keeps the van out.
inline constexpr Vec3 kMarkerYard{585.13f, 0, 783};
inline constexpr float kMarkerYardHalfSize = 16;

struct TrafficLightProp {
    int node = 0;  // the junction it stands at
    ObjectRef red, amber, green;  // the lamps, to be lit by the traffic system
};

// What the city builder made, for the gameplay scene and the traffic.
struct CityLayout {
    RoadNetwork roads;
    GameObject* root = nullptr;
    GameObject* terrain = nullptr;
    // The tunnel's trigger volume: the gameplay scene adds the AtmoXfade component here.
    GameObject* atmoXfade = nullptr;
    std::vector<TrafficLightProp> trafficLights;
};

CityLayout BuildCity(Engine& engine);

}  // namespace kr
