#pragma once
// The city's blocks: buildings of varied height and colour, parks, trees and street lamps along the
// sidewalks, and traffic lights at the junctions. None of them stands on a road or in `reserved`.
#include <vector>

#include "scenes/city/city.h"

namespace kr {

void BuildCityProps(Engine& engine, CityLayout& city, const std::vector<GroundRect>& reserved);

}  // namespace kr
