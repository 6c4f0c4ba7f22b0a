/*
 * Keeps the fixed data of the levels in one constant array and hands out pointers into it, which
 * stay valid for the whole run. The array's length is LevelTable::kCount, so raising kCount
 * without adding a row still compiles and leaves a last row of zeros with null text pointers.
 */
#include "gameplay/LevelTable.h"

#include <array>

namespace kr {

namespace {

// clang-format off
constexpr std::array<LevelRow, LevelTable::kCount> kRows{{
    {90, {460, 0, 575}, 90, false, "DeliveryPoint", {540, 0.05f, 573.3f}, {0, 270, 0},
     "Drive to the kennel and pick up two police dogs."},
    {80, {730, 0, 330}, 270, false, "DeliveryPoint", {585.13f, 0, 334.88f}, {0, 270, 0},
     "Two dogs are aboard. Take them to the training ground."},
    {160, {585, 0, 505}, 180, true, "ParkingPoint", {585.13f, 0, 334.88f}, {0, 270, 0},
     "Pick up two dogs at the blue marker, then bring them to the gold one."},
    {200, {584.7f, 0, 478.56f}, 0, true, "ParkingPoint", {506, 0, 573.3f}, {0, 270, 0},
     "Collect two dogs from the station and drive them across town."},
    {300, {59, 0, 236}, 90, true, "ParkingPoint", {585.13f, 0, 334.88f}, {0, 270, 0},
     "A long run: pick up two dogs and deliver them to the far side of the city."},
    {300, {653, 0, 622.1f}, -41, true, "ParkingPoint", {552.78f, 0, 525.19f}, {0, 0, 0},
     "Report at the blue checkpoint, then head for the gold marker."},
    {275, {326, 0, 571.5f}, 180, true, "ParkingPoint", {585.13f, 0, 334.88f}, {0, 270, 0},
     "Pick up three dogs, drop two at the next stop and the last one at the end."},
    {480, {762.3f, 0, 387.11f}, 0, true, "ParkingPoint", {506, 0, 573.3f}, {0, 90, 0},
     "Pick up three dogs and drop them off one at every stop."},
}};
// clang-format on

}  // namespace

// Level numbers start at 1 and the array at 0, so level 8 reads kRows[7]. The check has to come
// first: level 0 would turn into index -1, a huge size_t.
const LevelRow* LevelTable::Find(int level) {
    return IsLevel(level) ? &kRows[static_cast<size_t>(level - 1)] : nullptr;
}

}  // namespace kr
