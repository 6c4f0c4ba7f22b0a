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

#include "navigation/city_network.h"
#include "navigation/road_network.h"
#include "platform/engine.h"

namespace kr {

// The fenced yard: the parked place of the ParkingPoint, and where the DeliveryPoint waits while a level
// still has ParkingPoint stops. No road leads in; a fence keeps the van out.
inline constexpr Vec3 kMarkerYard{585.13f, 0, 783};
inline constexpr float kMarkerYardHalfSize = 16;

struct TrafficLightProp {
    int node = 0;                 // the junction it stands at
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
