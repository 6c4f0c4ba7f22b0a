// The physics components: their fields, and the calls they pass on to the engine's physics world.
#include "engine/physics/physics_world.h"
#include "platform/physics.h"

namespace kr {
namespace {
// Callers of these components give and read angular velocity in degrees per second, while the kept
// value and the physics world use radians: 90 degrees per second is held as about 1.5708.
constexpr float kRadiansPerDegree = 3.14159265f / 180;
}  // namespace

KR_REGISTER(Collider)
KR_REGISTER(Rigidbody)

void Collider::Describe(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger)
        .Field("material", &Collider::material)
        .Field("size", &Collider::size)
        .Field("center", &Collider::center)
        .Field("radius", &Collider::radius)
        .Field("height", &Collider::height)
        .Method("Refresh", &Collider::Refresh);
}

// Copies the definition and makes no Bullet object; the collider reaches the physics world in
// OnEnable.
Collider::Collider(const ColliderDef& d)
    : shape(d.shape),
      size(d.size),
      center(d.center),
      radius(d.radius),
      height(d.height),
      isTrigger(d.isTrigger),
      material(d.material),
      friction(d.friction),
      bounciness(d.bounciness) {}

void Collider::OnEnable() {
    if (auto* w = PhysicsWorld::Of(engine())) w->Track(*this);
}
void Collider::OnDisable() {
    if (auto* w = PhysicsWorld::Of(engine())) w->Forget(*this);
}
// Bullet shapes are built from size, center, radius, height and the object's scale as they stand
// at that moment, so a later change to those fields shows only after a rebuild. The whole object
// is rebuilt because solid colliders on a body's object share one compound shape. A disabled
// collider is skipped.
void Collider::Refresh() {
    if (auto* w = PhysicsWorld::Of(engine()); w && isActiveAndEnabled()) w->Rebuild(gameObject());
}
Vec3 Collider::worldCenter() const { return transform().TransformPoint(center); }

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass)
        .Field("isKinematic", &Rigidbody::kinematic_)
        .Method("SetKinematic", &Rigidbody::SetKinematic);
}

Rigidbody::Rigidbody(const RigidbodyDef& d)
    : mass(d.mass),
      linearDamping(d.linearDamping),
      angularDamping(d.angularDamping),
      centerOfMass(d.centerOfMass),
      kinematic_(d.isKinematic) {}

void Rigidbody::OnEnable() {
    if (auto* w = PhysicsWorld::Of(engine())) w->Track(*this);
}
void Rigidbody::OnDisable() {
    if (auto* w = PhysicsWorld::Of(engine())) w->Forget(*this);
}

// Setting the current state again returns early and keeps the velocities. On a real change the
// flag and the zeroed velocities are in place before the world is told, so whatever it reads back
// from the component is already the new state.
void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    velocity_ = {};
    angularVelocity_ = {};
    if (auto* w = PhysicsWorld::Of(engine())) w->SetKinematic(*this, kinematic);
}

Vec3 Rigidbody::velocity() const {
    auto* w = PhysicsWorld::Of(engine());
    return w ? w->Velocity(*this) : velocity_;
}
// The world takes linear and angular velocity together, so the current spin is read back and
// passed along unchanged; angularVelocity() answers in degrees, hence the conversion. Without a
// world the value is kept in the component.
void Rigidbody::SetVelocity(Vec3 v) {
    if (auto* w = PhysicsWorld::Of(engine()))
        w->SetVelocity(*this, v, angularVelocity() * kRadiansPerDegree);
    else
        velocity_ = v;
}
Vec3 Rigidbody::angularVelocity() const {
    auto* w = PhysicsWorld::Of(engine());
    // Both sources are in radians, so one conversion serves either.
    return (w ? w->AngularVelocity(*this) : angularVelocity_) * (1 / kRadiansPerDegree);
}
void Rigidbody::SetAngularVelocity(Vec3 degreesPerSecond) {
    if (auto* w = PhysicsWorld::Of(engine()))
        w->SetVelocity(*this, velocity(), degreesPerSecond * kRadiansPerDegree);
    else
        angularVelocity_ = degreesPerSecond * kRadiansPerDegree;
}
// Without a physics world the force is dropped, not stored for later.
void Rigidbody::AddForce(Vec3 force) {
    if (auto* w = PhysicsWorld::Of(engine())) w->AddForce(*this, force);
}
// Keeps the present rotation but is otherwise a full Teleport, so without a world it also zeroes
// the kept velocities.
void Rigidbody::MovePosition(Vec3 world) { Teleport(world, transform().rotation()); }
void Rigidbody::Teleport(Vec3 world, Quat rotation) {
    if (auto* w = PhysicsWorld::Of(engine())) {
        w->Teleport(*this, world, rotation);
        return;
    }
    // With no world to do the move, the transform is set directly and the body is left at rest.
    transform().SetRotation(rotation);
    transform().SetPosition(world);
    velocity_ = {};
    angularVelocity_ = {};
}

// Without a physics world this is a miss, and `hit` is not written.
bool Physics::Raycast(const Engine& engine, Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit) {
    auto* w = PhysicsWorld::Of(engine);
    return w && w->Raycast(origin, direction, maxDistance, hit);
}

bool Physics::RaycastShortOf(const Engine& engine, Vec3 origin, Vec3 direction, float maxDistance,
                             const GameObject& target, RaycastHit* hit) {
    auto* w = PhysicsWorld::Of(engine);
    return w && w->RaycastShortOf(origin, direction, maxDistance, target, hit);
}

// Without a physics world the answer is a default Region.
Physics::Region Physics::RegionState(const Engine& engine, Vec3 min, Vec3 max) {
    auto* w = PhysicsWorld::Of(engine);
    return w ? w->RegionState(min, max) : Region{};
}

bool Physics::RaycastStill(const Engine& engine, Vec3 origin, Vec3 direction, float maxDistance,
                           RaycastHit* hit) {
    auto* w = PhysicsWorld::Of(engine);
    // The same cast as Raycast, with its reach limited to StillOnly.
    return w && w->Raycast(origin, direction, maxDistance, hit, RayReach::StillOnly);
}

}  // namespace kr
