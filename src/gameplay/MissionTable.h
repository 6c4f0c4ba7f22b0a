#pragma once
// The eight levels' missions as data: what happens at each stop, what the wait routine does after a
// parking stop, and which figures change when a level closes. DeliveryPointScript runs these rows; adding
// or changing a level's mission is an edit of the rows in MissionTable.cpp, not of the script.
#include <vector>

#include "platform/math.h"

namespace kr {

// Where an object goes and how it is turned: a position relative to its parent and a world rotation
// (Euler angles, degrees).
struct Pose {
    Vec3 position;
    Vec3 rotation;
};

// The two target markers the van can enter.
enum class Marker { ParkingPoint, DeliveryPoint };

// One step of a mission, as DeliveryPointScript carries it out.
enum class MissionStep {
    ClearArrow,    // run state arrowFollow := false: the pointer turns to the DeliveryPoint
    ShowLoadDogs,  // the loading group (LoadDogs)
    HideLoadDogs,
    ShowUnloadDogs,  // the unloading group (UnloadDogs)
    HideUnloadDogs,
    ShowVanDog,  // the VanDogs entry `dog`: that dog is seated
    HideVanDog,
    HideWalk1,     // hide "German_Shepherd_walk1" of the group on show
    ResetWalk2,    // put "German_Shepherd_walk2" back at its starting place at once
    ClearOnetime,  // the stop-in-progress guard of levels 7 and 8 opens again
    Move,          // moveDeliveryPoint(object, place)
    WalkIn,        // the dog moves
    WalkOutTwo,
    WalkOutOne,
};

struct MissionAction {
    MissionStep step;
    int dog = 0;                   // ShowVanDog, HideVanDog
    const char* object = nullptr;  // Move: the scene object's name
    Pose place{};                  // Move
};
using MissionActions = std::vector<MissionAction>;

// Which timed routine follows a stop at the ParkingPoint.
enum class ParkingWait {
    ForDeliveryPoint,   // WaitForDeliveryPoint: 3 s, while the dogs walk
    ForDeliveryPoint1,  // WaitForDeliveryPoint1: 1 s, a stop without dogs
};

// How a level treats an entry into the ParkingPoint.
struct ParkingRule {
    int level;
    bool countsStops;  // one stop at a time, counted in ParkingCount (levels 7 and 8)
    ParkingWait wait;
};

class MissionTable {
public:
    MissionTable() = delete;

    // The level's ParkingPoint rule; null for a level without ParkingPoint stops (1, 2, or unknown).
    static const ParkingRule* Parking(int level);
    // What happens at a stop, in order; empty when the stop has no content (a count beyond the level's
    // last stop, level 6's dog-less stops, an unknown level). `parkingCount` is the count after entry;
    // rows of levels that do not count stops match any count.
    static const MissionActions& AtStop(int level, Marker marker, int parkingCount);
    // After a ParkingPoint stop's wait: the level's rows for any count, then the row for `parkingCount`.
    static MissionActions AfterStop(int level, int parkingCount);
    // The figure changes when the level closes; empty for level 6 and unknown levels.
    static const MissionActions& ClosingFigures(int level);
};

}  // namespace kr
