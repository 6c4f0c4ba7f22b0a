#pragma once
// A Bullet raycast vehicle on a body of the physics world: the tuning of a VehicleDef, the controls
// applied before each step, drag and rolling resistance, and the wheels' poses for their visuals.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/vehicle.h"

namespace kr {

// The wheels' rays see every solid body but the vehicle's own.
class ChassisRaycaster : public btVehicleRaycaster {
public:
    ChassisRaycaster(btDynamicsWorld& world, const btRigidBody& chassis) : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btDynamicsWorld& world_;
    const btRigidBody& chassis_;
};

class VehicleRig {
public:
    // `centerOfMass` is the body's offset from its object's origin; wheel places are given from the origin.
    VehicleRig(btDynamicsWorld& world, btRigidBody& chassis, const VehicleDef& def, Vec3 centerOfMass);
    ~VehicleRig();
    VehicleRig(const VehicleRig&) = delete;
    VehicleRig& operator=(const VehicleRig&) = delete;

    // Turns the controller's inputs (or, with its input off, a closed throttle and a light brake) into
    // engine force, brakes and wheel angle for the coming step. A held (kinematic) body gets none.
    void Apply(const VehicleController& controller, bool held, float dt);
    // After a teleport: the wheels start from rest.
    void Reset();

    // After each step: the wheels' contacts and poses, read once, so reading them later cannot disturb
    // the vehicle (Bullet's wheel-pose update clears the contact flags).
    void Capture();

    float SpeedKmh() const { return float(vehicle_->getCurrentSpeedKmHour()); }
    int WheelsOnGround() const { return wheelsOnGround_; }
    bool WheelPose(int wheel, Vec3* position, Quat* rotation) const;

private:
    void AddWheels(Vec3 centerOfMass);
    void Resist(float speedMs, float throttle);

    btDynamicsWorld& world_;
    btRigidBody& chassis_;
    VehicleDef def_;
    ChassisRaycaster raycaster_;
    btRaycastVehicle::btVehicleTuning tuning_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    struct WheelPoseWS {
        Vec3 position;
        Quat rotation;
    };
    std::vector<WheelPoseWS> poses_;
    int wheelsOnGround_ = 0;
    SteeringShaper steering_;
    bool held_ = false;
};

}  // namespace kr
