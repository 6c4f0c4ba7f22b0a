#pragma once
// The city's traffic: the road network turned into the traffic's lane graph, the traffic manager, its
// cars (box body, cabin with dark windows, four wheels, in bright colours, tagged "TrafficCar", each a
// kinematic body with a box collider) and the city's traffic lights driven by it.
#include <cstdint>

#include "platform/traffic.h"
#include "scenes/city/city.h"

namespace kr {

// The lanes of the road network from stop line to stop line, cut back from each junction far enough that
// a car waiting at the line is clear of the crossing roads' lanes; junctions of three or more roads have
// lights.
TrafficGraph TrafficGraphOf(const RoadNetwork& roads);

// The city's traffic is the same at every load.
inline constexpr uint32_t kCityTrafficSeed = 1;

// The object "Traffic" with its TrafficManager. Its `trafficCars` (a settings key too) is `carCount`
// unless the settings say otherwise; the cars are spawned on its first frame. Every lamp set of the city
// shows its approach's signal, and approaches no city signal faces get a signal head of their own.
TrafficManager& AddTraffic(Engine& engine, const CityLayout& city, int carCount, uint32_t seed);

// One car's object, its colour picked by `index`; what the manager's car maker makes.
GameObject& BuildTrafficCar(Engine& engine, int index, GameObject* parent = nullptr);

}  // namespace kr
