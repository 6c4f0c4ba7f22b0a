#pragma once
// The police van on flat ground, with helpers that drive it and measure what it does.
#include <cmath>

#include "engine/physics/physics_fixture.h"
#include "platform/vehicle.h"
#include "scenes/city/van.h"

namespace kr::testing {

class VanTest : public PhysicsTest {
protected:
    VanTest() {
        Ground("Terrain");
        van = BuildPoliceVan(engine, {0, 1.2f, 0}, 0);
        roofProbe = &van.roofVolume->AddComponent<ContactProbe>();
        Seconds(1.5);  // settles on its wheels
    }
    VehicleController& controller() { return *van.controller; }
    float Speed() { return controller().speedKmh(); }
    Vec3 Position() { return van.van->transform().position(); }
    // How far the van's up axis leans from the vertical, degrees.
    float Tilt() {
        float up = van.van->transform().up().y;
        return std::acos(std::max(-1.0f, std::min(1.0f, up))) * 180 / 3.14159265f;
    }
    // Drives with these controls until `done` holds or `limit` seconds pass; the seconds it took.
    template <class Done>
    double DriveUntil(float throttle, float steer, float brake, double limit, Done done) {
        controller().SetInput(throttle, steer, brake);
        double t = 0;
        while (t < limit && !done()) {
            Frames(1);
            t += 1.0 / 60;
        }
        return t;
    }
    double Drive(float throttle, float steer, float brake, double seconds) {
        return DriveUntil(throttle, steer, brake, seconds, [] { return false; });
    }
    bool RoofTouchedTerrain() const { return roofProbe->Count("enter Terrain") > 0; }

    PoliceVan van;
    ContactProbe* roofProbe = nullptr;
};

}  // namespace kr::testing
