#pragma once
// The player's vehicle: a raycast vehicle on the Rigidbody of its object, driven by throttle, brake and
// steering, with an input switch, and the on-screen control mode shared by all vehicles.
#include <string>
#include <vector>

#include "platform/engine.h"

namespace kr {

// How the on-screen controls steer. One mode for the whole game; keyboard and gamepad work in every mode.
enum class ControlMode { SteeringWheel, TouchButtons, Tilt };

struct WheelDef {
    Vec3 connection;     // where the suspension meets the body, local to the vehicle object
    bool front = false;  // front wheels steer; rear wheels drive
    std::string visual;  // name of the child object turned and spun like the wheel ("" for none)
};

// How the steering input becomes a wheel angle (SteeringShaper).
struct SteeringDef {
    float maxDegrees = 36;  // wheel angle at full lock, at walking pace
    float minDegrees = 2;   // full lock never narrows below this, however fast
    // Full lock narrows with speed so that it asks at most this sideways acceleration (m/s²) of the
    // tyres: a sharp turn at walking pace, a lane change rather than a swerve onto the pavement at speed.
    float lateralLimit = 9;
    float wheelbase = 3;         // metres, front axle to rear axle, for the turning circle
    float rampSeconds = 0.25f;   // from straight to full lock with the input held
    float returnSeconds = 0.2f;  // from full lock back to straight with the input let go
};

// Turns a steering input (keys, pad, touch wheel or buttons, the autopilot) into a wheel angle: the input
// ramps in and back to centre at limited rates, so a tapped key steers a little and a held key a lot,
// and full lock narrows with speed. Pure arithmetic, the same for every caller.
class SteeringShaper {
public:
    explicit SteeringShaper(const SteeringDef& def = {}) : def_(def) {}
    // Moves the shaped input towards `input` (-1..1) over `dt` seconds and returns the wheel angle in
    // degrees (positive: right) at `speedKmh` (either sign).
    float Step(float input, float speedKmh, float dt);
    // Full lock at this speed, degrees.
    float LockDegrees(float speedKmh) const;
    // The input after the ramp, -1..1.
    float shaped() const { return shaped_; }
    void Reset() { shaped_ = 0; }

private:
    SteeringDef def_;
    float shaped_ = 0;
};

// Tuning of a vehicle; the defaults are the police van's: a loaded van of 2.4 t.
struct VehicleDef {
    std::vector<WheelDef> wheels;  // empty: four wheels placed from the values below
    float wheelRadius = 0.42f;     // metres
    float wheelWidth = 0.3f;
    float trackHalfWidth = 0.88f;    // default wheels: lateral offset from the centre line
    float frontAxle = 1.55f;         // default wheels: +z offset of the front axle
    float rearAxle = -1.45f;         // default wheels: z offset of the rear axle
    float axleHeight = -0.35f;       // default wheels: height of the connection points
    float suspensionRest = 0.35f;    // metres of suspension travel at rest
    float suspensionStiffness = 28;  // per unit of mass
    float dampingCompression = 3.2f;
    float dampingRelaxation = 4.0f;
    float tyreGrip = 1.6f;  // friction slip of the tyres
    // Where the tyres' side forces act: 0 at the centre of mass (no lean), 1 at the road. It grows with the
    // square of the speed from the slow value to the fast one at top speed, so a slow full-lock turn stays
    // upright and a full-speed one tips the van over.
    float rollInfluenceSlow = 0.2f;
    float rollInfluenceFast = 1.0f;
    float engineForce = 5800;  // newtons at full throttle, shared by the driven wheels
    float brakeForce = 5200;   // newtons per wheel at full brake
    float idleBrake = 0.25f;   // share of brakeForce applied while input is off
    // A closed throttle slows the van by this much (m/s², on top of drag and rolling), fading out below
    // engineBrakeFadeKmh so it settles to walking pace instead of stopping dead.
    float engineBraking = 3.2f;
    float engineBrakeFadeKmh = 8;
    float topSpeedKmh = 70;  // the engine gives no more drive above this
    float reverseTopSpeedKmh = 20;
    SteeringDef steering;
};

// Drives the Rigidbody on its own object. The player's controls are held until changed and clamped to
// their range; the steering goes through a SteeringShaper on its way to the wheels, whoever set it. With
// input off they do nothing: the throttle is closed, the wheels return straight and a light brake (idleBrake)
// lets the vehicle coast to a stop; controls still held when input comes back act again. A kinematic body
// holds the vehicle whatever the inputs.
class VehicleController : public Component {
    KR_COMPONENT(VehicleController)
public:
    VehicleController() = default;
    explicit VehicleController(const VehicleDef& def) : def_(def) {}

    // The player's controls: throttle −1..1 (negative: reverse), steering −1..1 (positive: right),
    // brake 0..1 (a negative brake counts as 0).
    void SetInput(float throttle, float steering, float brake);
    float throttle() const { return throttle_; }
    float steering() const { return steering_; }
    float brake() const { return brake_; }

    void SetInputEnabled(bool enabled);
    bool inputEnabled() const { return inputEnabled_; }

    // Signed speed along the vehicle's forward axis, km/h (negative when reversing).
    float speedKmh() const;
    // How many wheels touch the ground.
    int wheelsOnGround() const;

    static void SetControlMode(ControlMode mode);
    static ControlMode controlMode();

    const VehicleDef& def() const { return def_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;  // turns the wheel visuals

private:
    friend class VehicleSystem;
    // The wheel visual named `name`, found below the object once and again only when it has gone, been
    // renamed or moved out from under it.
    GameObject* WheelVisual(size_t wheel, const std::string& name);
    VehicleDef def_;
    float throttle_ = 0, steering_ = 0, brake_ = 0;
    bool inputEnabled_ = true;
    std::vector<ObjectRef> visuals_;
};

}  // namespace kr
