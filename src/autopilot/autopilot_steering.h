#pragma once
// Turns a drive line into the van's controls: pure pursuit for the steering (aim at a point a
// look-ahead away on the line and turn the wheels onto the circle through it) and a speed holder for
// throttle and brake.
#include "platform/vehicle.h"

namespace kr {

// The controls the autopilot gives the vehicle controller this frame.
struct VehicleCommand {
    float throttle = 0;  // -1..1, negative reverses
    float steer = 0;     // -1..1, positive turns right
    float brake = 0;     // 0..1
};

// What the autopilot knows of the van this frame.
struct VanState {
    Vec3 position;
    Vec3 forward;  // unit, on the ground
    Vec3 right;
    float speed = 0;  // metres per second along forward, negative when reversing
};

class DriveController {
public:
    DriveController() = default;
    // Wheelbase and full lock of the vehicle steered.
    explicit DriveController(const VehicleDef& def)
        : wheelbase_(def.frontAxle - def.rearAxle), lock_(def.steering) {}

    // How far ahead on the line to aim at this speed (metres): far enough to ride out small errors
    // without weaving, near enough to hold a corner.
    static float LookAhead(float speed);
    // Steering onto the circle through `aim`; full lock towards it when it lies beside or behind. The
    // vehicle's full lock narrows with speed, so the same wheel angle takes more input the faster it goes.
    float SteerTowards(const VanState& van, Vec3 aim) const;
    // The wheel angle (degrees) a steering input gives at this speed (m/s).
    float WheelDegrees(float steer, float speed) const;
    // Throttle and brake that bring the van to `wanted` metres per second; full brake to stand still.
    static VehicleCommand HoldSpeed(const VanState& van, float wanted, float steer);

private:
    float wheelbase_ = 3.0f;
    SteeringShaper lock_;
};

}  // namespace kr
