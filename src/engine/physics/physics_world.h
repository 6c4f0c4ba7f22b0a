#pragma once
// The physics world on Bullet, as an engine system: one per engine, created by the app. Components reach
// it through PhysicsWorld::Of(engine); Bullet's types stay behind this header.
#include <memory>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace kr {

// What a ray test may hit: every solid, or only the still colliders (those on no body).
enum class RayReach { Everything, StillOnly };

struct PhysicsState;

class PhysicsWorld : public EngineSystem {
public:
    // Registers itself as the engine's physics world; adding it to the engine's systems is the caller's.
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of this engine; null when it has none.
    static PhysicsWorld* Of(const Engine& engine);

    // Components join when enabled and leave when disabled; a change takes shape at the next step.
    void Track(Collider& collider);
    void Forget(Collider& collider);
    void Track(Rigidbody& body);
    void Forget(Rigidbody& body);
    void Track(VehicleController& vehicle);
    void Forget(VehicleController& vehicle);
    void Rebuild(GameObject& object);

    // Rigid body state; each falls back on the component's own fields while the body is not built.
    Vec3 Velocity(const Rigidbody& body) const;
    Vec3 AngularVelocity(const Rigidbody& body) const;
    void SetVelocity(Rigidbody& body, Vec3 velocity, Vec3 angularRadians);
    void SetKinematic(Rigidbody& body, bool kinematic);
    void AddForce(Rigidbody& body, Vec3 force);
    // Moves the object and its body at once and stops it.
    void Teleport(Rigidbody& body, Vec3 position, Quat rotation);

    float SpeedKmh(const VehicleController& vehicle) const;
    int WheelsOnGround(const VehicleController& vehicle) const;
    // World poses of the wheels (for the visuals), in the order of the vehicle's wheels.
    bool WheelPose(const VehicleController& vehicle, int wheel, Vec3* position, Quat* rotation) const;

    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit,
                 RayReach reach = RayReach::Everything);
    bool RaycastShortOf(Vec3 origin, Vec3 direction, float maxDistance, const GameObject& target,
                        RaycastHit* hit);
    Physics::Region RegionState(Vec3 min, Vec3 max);

    void OnFixedStep(Engine& engine, double dt) override;
    void OnObjectDestroyed(GameObject& object) override;

    PhysicsState& state() { return *state_; }

private:
    std::unique_ptr<PhysicsState> state_;
};

// What the app adds to its engine: the physics world, registered and stepping.
std::unique_ptr<PhysicsWorld> CreatePhysics(Engine& engine);

}  // namespace kr
