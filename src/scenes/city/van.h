#pragma once
// The player's police van, the two target markers and the dog figures, built from primitives.
#include <array>
#include <string>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace kr {

// What BuildPoliceVan made, for the gameplay scene to wire up.
struct PoliceVan {
    GameObject* van = nullptr;  // "Police_Van": Rigidbody, Collider (material "Player"), VehicleController
    Rigidbody* body = nullptr;
    VehicleController* controller = nullptr;
    GameObject* roofVolume =
        nullptr;  // "RoofVolume": the overturn trigger; only an overturned van's touches ground
    std::array<GameObject*, 3> vanDogs{};  // "VanDog0".."VanDog2": seated dogs, hidden, for `VanDogs`
    GameObject* flasherRed = nullptr;      // the light bar's two emissive halves
    GameObject* flasherBlue = nullptr;
    // The rear doors' hinges at the back corners ("RearDoorL", "RearDoorR"); a door swings out about its
    // hinge's vertical axis, left by a positive angle, right by a negative one.
    std::array<GameObject*, 2> rearDoors{};
};

// The van's physics tuning: a loaded 2.4 t van.
inline constexpr float kVanMass = 2400;
// The chassis collider, centred above the object's origin; the origin rides about 1 m above the road.
inline constexpr Vec3 kVanBoxSize{2.1f, 1.7f, 5.2f};
inline constexpr Vec3 kVanBoxCenter{0, 0.35f, 0};

// "Police_Van" at `position` facing `heading` (degrees), as a root object.
PoliceVan BuildPoliceVan(Engine& engine, Vec3 position = {}, float heading = 0);

// The ghost of the best run: the van's own shape (body, band, windows, light bar, doors, wheels), faint
// and tinted pale blue, translucent, with no body and no collider, so nothing meets it. "GhostVan", hidden.
GameObject& BuildGhostVan(Engine& engine);

// A target marker: a trigger volume 10 × 4 × 10 m standing on the ground at the object's origin, with
// a glowing translucent column and a ring. ParkingPoint is blue, DeliveryPoint gold.
inline constexpr Color kParkingBlue{0.2f, 0.55f, 1, 1};
inline constexpr Color kDeliveryGold{1, 0.78f, 0.15f, 1};
GameObject& BuildMarker(Engine& engine, const std::string& name, Color color, GameObject* parent = nullptr);

// A tan-and-black shepherd, about 0.8 m long at scale 1, its feet at the origin, facing +z, with an
// Animation whose clip is the walk (DogWalkClip). Its meshes hang under a child "Figure" scaled by
// `scale`, so the figure can be placed apart from the dog object (DogDoorWalk does).
GameObject& BuildDog(Engine& engine, const std::string& name, GameObject* parent = nullptr, float scale = 1);

}  // namespace kr
