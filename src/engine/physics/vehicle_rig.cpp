#include "engine/physics/vehicle_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_state.h"

namespace kr {
namespace {

constexpr float kKmhPerMs = 3.6f;
constexpr float kGravity = 9.81f;
// Air drag ½·ρ·Cd·A of a van (ρ 1.2 kg/m³, Cd 0.4, 4.5 m² of front) and tyre rolling resistance.
constexpr float kDragPerMs2 = 1.08f;
constexpr float kRollingResistance = 0.015f;
// The engine's drive fades out over this last stretch below the top speed, so the top speed is held
// without a jolt.
constexpr float kLimiterKmh = 2;
// Suspension forces well above what a loaded van ever puts on one wheel: Bullet's default (6 kN) would
// let the body sink onto its bump stops.
constexpr float kMaxSuspensionNewtons = 60000;
// The engine brakes with the throttle closed, and less and less up to this opening, so a pedal barely
// touched (or a stick resting near zero) neither brakes hard nor jerks.
constexpr float kOpenThrottle = 0.1f;

float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }

std::vector<WheelDef> DefaultWheels(const VehicleDef& d) {
    float x = d.trackHalfWidth, y = d.axleHeight;
    return {{{-x, y, d.frontAxle}, true, "WheelFL"},
            {{x, y, d.frontAxle}, true, "WheelFR"},
            {{-x, y, d.rearAxle}, false, "WheelRL"},
            {{x, y, d.rearAxle}, false, "WheelRR"}};
}

// Drive that fades to nothing at the top speed (forward or reverse).
float EngineShare(float throttle, float speedKmh, const VehicleDef& d) {
    if (throttle > 0) return throttle * Clamp((d.topSpeedKmh - speedKmh) / kLimiterKmh, 0, 1);
    if (throttle < 0) return throttle * Clamp((d.reverseTopSpeedKmh + speedKmh) / kLimiterKmh, 0, 1);
    return 0;
}

// Where the tyres' side forces act, between the centre of mass (0) and the road (1). It rises with the
// square of the speed: a slow full-lock turn leans the van a little, while the same turn at full speed
// puts the forces low enough to tip it over.
float RollInfluence(float speedKmh, const VehicleDef& d) {
    float share = Clamp(std::fabs(speedKmh) / d.topSpeedKmh, 0, 1);
    return d.rollInfluenceSlow + (d.rollInfluenceFast - d.rollInfluenceSlow) * share * share;
}

}  // namespace

void* ChassisRaycaster::castRay(const btVector3& from, const btVector3& to,
                                btVehicleRaycasterResult& result) {
    std::optional<RayHitBt> hit = ExactRayTest(world_, from, to, &chassis_);
    if (!hit) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(hit->object);
    if (!body || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, hit->fraction);
    result.m_hitNormalInWorld = hit->normal.normalized();
    result.m_distFraction = hit->fraction;
    return const_cast<btRigidBody*>(body);
}

VehicleRig::VehicleRig(btDynamicsWorld& world, btRigidBody& chassis, const VehicleDef& def, Vec3 centerOfMass)
    : world_(world), chassis_(chassis), def_(def), raycaster_(world, chassis), steering_(def.steering) {
    tuning_.m_suspensionStiffness = def.suspensionStiffness;
    tuning_.m_suspensionCompression = def.dampingCompression;
    tuning_.m_suspensionDamping = def.dampingRelaxation;
    tuning_.m_frictionSlip = def.tyreGrip;
    tuning_.m_maxSuspensionTravelCm = def.suspensionRest * 100;
    tuning_.m_maxSuspensionForce = kMaxSuspensionNewtons;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning_, &chassis_, &raycaster_);
    // x right, y up, z forward: the scene's own axes.
    vehicle_->setCoordinateSystem(0, 1, 2);
    AddWheels(centerOfMass);
    world_.addAction(vehicle_.get());
}

VehicleRig::~VehicleRig() { world_.removeAction(vehicle_.get()); }

void VehicleRig::AddWheels(Vec3 centerOfMass) {
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    std::vector<WheelDef> wheels = def_.wheels.empty() ? DefaultWheels(def_) : def_.wheels;
    for (const WheelDef& w : wheels) {
        btWheelInfo& info = vehicle_->addWheel(ToBt(w.connection - centerOfMass), down, axle,
                                               def_.suspensionRest, def_.wheelRadius, tuning_, w.front);
        info.m_rollInfluence = def_.rollInfluenceSlow;
    }
}

void VehicleRig::Reset() {
    vehicle_->resetSuspension();
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        vehicle_->getWheelInfo(i).m_deltaRotation = 0;
        vehicle_->updateWheelTransform(i, false);
    }
    steering_.Reset();
}

void VehicleRig::Apply(const VehicleController& c, bool held, float dt) {
    // Bullet's vehicle divides by the chassis mass, which a held (kinematic) body does not have: while
    // held, the vehicle is out of the world and the body simply stands.
    if (held != held_) {
        held_ = held;
        if (held)
            world_.removeAction(vehicle_.get());
        else {
            world_.addAction(vehicle_.get());
            Reset();
        }
    }
    if (held) return;
    bool input = c.inputEnabled();
    float throttle = input ? c.throttle() : 0;
    float steering = input ? c.steering() : 0;
    float brake = input ? c.brake() : def_.idleBrake;
    float speed = SpeedKmh();
    const float wheelAngle = steering_.Step(steering, speed, dt);
    float drive = def_.engineForce * EngineShare(throttle, speed, def_);
    int driven = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i)
        if (!vehicle_->getWheelInfo(i).m_bIsFrontWheel) ++driven;
    constexpr float kRadiansPerDegree = 3.14159265f / 180;
    float roll = RollInfluence(speed, def_);
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        vehicle_->getWheelInfo(i).m_rollInfluence = roll;
        bool front = vehicle_->getWheelInfo(i).m_bIsFrontWheel;
        vehicle_->setSteeringValue(front ? wheelAngle * kRadiansPerDegree : 0, i);
        vehicle_->applyEngineForce(front || driven == 0 ? 0 : drive / float(driven), i);
        // Bullet's brake is an impulse per step; the tuning gives it in newtons.
        vehicle_->setBrake(brake * def_.brakeForce * dt, i);
    }
    Resist(speed / kKmhPerMs, throttle);
}

// Air drag, rolling resistance and the engine's braking against the direction of travel, so a van off
// the throttle slows to walking pace within a few seconds. The wheels' grip carries the engine's
// braking: with fewer wheels on the ground it does less.
void VehicleRig::Resist(float speedMs, float throttle) {
    btVector3 v = chassis_.getLinearVelocity();
    v.setY(0);
    float along = float(v.length());
    if (along < 0.05f) return;
    const float mass = 1 / chassis_.getInvMass();
    const float grounded = float(WheelsOnGround()) / float(std::max(1, vehicle_->getNumWheels()));
    float rolling = WheelsOnGround() > 0 ? kRollingResistance * kGravity * mass : 0;
    float drag = kDragPerMs2 * speedMs * speedMs;
    const float fade = Clamp(along * kKmhPerMs / std::max(def_.engineBrakeFadeKmh, 0.1f), 0, 1);
    const float closed = Clamp(1 - std::fabs(throttle) / kOpenThrottle, 0, 1);
    float engine = def_.engineBraking * mass * grounded * fade * closed;
    chassis_.applyCentralForce(-v / along * (rolling + drag + engine));
}

void VehicleRig::Capture() {
    wheelsOnGround_ = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i)
        if (vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) ++wheelsOnGround_;
    poses_.resize(size_t(vehicle_->getNumWheels()));
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        vehicle_->updateWheelTransform(i, false);
        const btTransform& t = vehicle_->getWheelTransformWS(i);
        poses_[size_t(i)] = {FromBt(t.getOrigin()), FromBt(t.getRotation())};
    }
}

bool VehicleRig::WheelPose(int wheel, Vec3* position, Quat* rotation) const {
    if (wheel < 0 || size_t(wheel) >= poses_.size()) return false;
    if (position) *position = poses_[size_t(wheel)].position;
    if (rotation) *rotation = poses_[size_t(wheel)].rotation;
    return true;
}

}  // namespace kr
