#pragma once
// The eight levels, one row each: where the van starts and which way it faces, the time limit, the first
// stop's marker and place, and the intro dialog's text. The level set-up, the intro dialogs, the roadside
// props, the level selection and the command line all read it; what happens at each stop is the level's
// rows in MissionTable.cpp.
#include "platform/math.h"

namespace kr {

struct LevelRow {
    float timeLimit;        // seconds
    Vec3 start;             // on the ground, relative to the van's parent; the level's cones stand here too
    float heading;          // the van's, degrees about the vertical axis
    bool arrowToParking;    // the pointer aims at the ParkingPoint first
    const char* firstStop;  // the marker placed for the first leg: "ParkingPoint" or "DeliveryPoint"
    Vec3 stopPosition;      // relative to the marker's parent
    Vec3 stopRotation;      // world Euler angles, degrees
    const char* intro;      // the mission as the intro dialog tells it
};

class LevelTable {
public:
    LevelTable() = delete;

    static constexpr int kCount = 8;
    // The van's body rests this far above its start place.
    static constexpr float kVanHeight = 2.11f;

    static bool IsLevel(int level) { return level >= 1 && level <= kCount; }
    // The row of a level from 1 to kCount; null for any other number.
    static const LevelRow* Find(int level);
};

}  // namespace kr
