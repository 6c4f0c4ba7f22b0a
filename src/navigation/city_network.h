#pragma once
// The city's roads as data: the one network the city builder lays out, the traffic drives and the
// autopilot and the minimap find their way on.
#include "navigation/road_network.h"

namespace kr {

// The roads of the city.
RoadNetwork MakeRoadNetwork();

}  // namespace kr
