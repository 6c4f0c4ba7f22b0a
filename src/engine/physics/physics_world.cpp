// The physics world's step and its bookkeeping of the components that take part.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "engine/physics/physics_state.h"
#include "engine/physics/vehicle_rig.h"

namespace kr {
namespace {

// Keeps the lists of enabled components, answers queries about their bodies and advances Bullet.
// Adding or changing a component only queues its object's id; SyncDirty brings the Bullet side up
// to date at the next step or raycast. Until then a tracked rigid body may have no BodyEntry, and
// velocity calls fall back on the values stored in the component. Removal is immediate instead,
// since the lists and entries hold raw component pointers. OnFixedStep ties these together and
// delivers contact notices last.
constexpr float kGravity = 9.81f;

// One world per engine, so tests may run several engines side by side.
std::map<const Engine*, PhysicsWorld*>& Worlds() {
    static std::map<const Engine*, PhysicsWorld*> worlds;
    return worlds;
}

// Keeps the order of the remaining items and does nothing if the item is absent, so forgetting a
// component twice is harmless.
template <class T>
void Erase(std::vector<T*>& v, T* item) {
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
}
// Enabling a component that is already listed leaves it in its old place, so it is not handled
// twice.
template <class T>
void AddOnce(std::vector<T*>& v, T* item) {
    if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
}

}  // namespace

PhysicsState::PhysicsState(Engine& e) : engine(e) {
    world.setGravity(btVector3(0, -kGravity, 0));
    // Bullet would recompute the bounds of every object each step; the static city never moves by
    // itself, and PushScenePoses updates the bounds of a static collider that game code moved.
    world.setForceUpdateAllAabbs(false);
}

// The entries are declared after the Bullet world and are therefore destroyed before it. Their
// bodies must be taken out here, or the world's own destructor would walk over freed objects.
// Trigger volumes were never added, so they need no removal.
PhysicsState::~PhysicsState() {
    for (auto& b : bodyEntries) {
        b->rig.reset();
        world.removeRigidBody(b->body.get());
    }
    for (auto& [c, e] : statics) world.removeRigidBody(e->body.get());
}

// Null is a normal answer: a component that was just enabled has no entry until SyncDirty has run,
// so callers must test for it.
BodyEntry* PhysicsState::FindBody(const Rigidbody& body) const {
    for (auto& e : bodyEntries)
        if (e->component == &body) return e.get();
    return nullptr;
}

BodyEntry* PhysicsState::FindBodyOf(const GameObject& object) const {
    auto it = bodyOf.find(&object);
    return it == bodyOf.end() ? nullptr : it->second;
}

// Only an object with a BodyEntry counts, so a Rigidbody that is disabled or not yet built is
// passed over and the search goes on to the parent.
GameObject* PhysicsState::AttachedBody(GameObject& object) const {
    for (GameObject* o = &object; o; o = o->parent())
        if (FindBodyOf(*o)) return o;
    return nullptr;
}

bool PhysicsState::IsTracked(const Collider& c) const {
    return std::find(colliders.begin(), colliders.end(), &c) != colliders.end();
}
bool PhysicsState::IsTracked(const Rigidbody& b) const {
    return std::find(bodies.begin(), bodies.end(), &b) != bodies.end();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : state_(std::make_unique<PhysicsState>(engine)) {
    Worlds()[&engine] = this;
}

// The engine may outlive its world (the app destroys the world first): it must not call it any more.
PhysicsWorld::~PhysicsWorld() {
    state_->engine.RemoveSystem(this);
    auto it = Worlds().find(&state_->engine);
    // A later world for the same engine replaces the map entry, so an older one must leave it
    // alone when it goes.
    if (it != Worlds().end() && it->second == this) Worlds().erase(it);
}

PhysicsWorld* PhysicsWorld::Of(const Engine& engine) {
    auto it = Worlds().find(&engine);
    return it == Worlds().end() ? nullptr : it->second;
}

std::unique_ptr<PhysicsWorld> CreatePhysics(Engine& engine) {
    auto world = std::make_unique<PhysicsWorld>(engine);
    // The engine gets a plain pointer while the caller owns the world; the destructor withdraws it
    // again.
    engine.AddSystem(world.get());
    return world;
}

void PhysicsWorld::Track(Collider& c) {
    AddOnce(state_->colliders, &c);
    Rebuild(c.gameObject());
}

// Leaving takes effect at once, so the world never holds a component that may be gone by the next step.
void PhysicsWorld::Forget(Collider& c) {
    // ForgetContacts drops the collider from trigger and contact records without queuing exit
    // notices. The rebuild comes last, once the collider is off the list.
    Erase(state_->colliders, &c);
    RemoveColliderEntries(*state_, c);
    ForgetContacts(*state_, c);
    Rebuild(c.gameObject());
}

void PhysicsWorld::Track(Rigidbody& b) {
    AddOnce(state_->bodies, &b);
    Rebuild(b.gameObject());
}

void PhysicsWorld::Forget(Rigidbody& b) {
    if (BodyEntry* e = state_->FindBody(b)) {
        // The velocities live in the Bullet body, so they are copied before RemoveBodyEntry;
        // afterwards Velocity and AngularVelocity answer from these fields.
        b.velocity_ = FromBt(e->body->getLinearVelocity());
        b.angularVelocity_ = FromBt(e->body->getAngularVelocity());
    }
    Erase(state_->bodies, &b);
    RemoveBodyEntry(*state_, b);
    Rebuild(b.gameObject());
}

void PhysicsWorld::Track(VehicleController& v) {
    AddOnce(state_->vehicles, &v);
    Rebuild(v.gameObject());
}

void PhysicsWorld::Forget(VehicleController& v) {
    Erase(state_->vehicles, &v);
    if (BodyEntry* e = state_->FindBodyOf(v.gameObject())) e->rig.reset();
}

// An id is queued rather than a pointer, because the object may be destroyed before the queue is
// worked off. The same object may be queued more than once.
void PhysicsWorld::Rebuild(GameObject& object) { state_->dirty.push_back(object.id()); }

Vec3 PhysicsWorld::Velocity(const Rigidbody& b) const {
    BodyEntry* e = state_->FindBody(b);
    return e ? FromBt(e->body->getLinearVelocity()) : b.velocity_;
}

Vec3 PhysicsWorld::AngularVelocity(const Rigidbody& b) const {
    BodyEntry* e = state_->FindBody(b);
    return e ? FromBt(e->body->getAngularVelocity()) : b.angularVelocity_;
}

void PhysicsWorld::SetVelocity(Rigidbody& b, Vec3 velocity, Vec3 angularRadians) {
    // The component's copies are set even without an entry, so a body waiting to be built already
    // reports the new velocity.
    b.velocity_ = velocity;
    b.angularVelocity_ = angularRadians;
    BodyEntry* e = state_->FindBody(b);
    if (!e || b.isKinematic()) return;
    e->body->setLinearVelocity(ToBt(velocity));
    e->body->setAngularVelocity(ToBt(angularRadians));
}

void PhysicsWorld::SetKinematic(Rigidbody& b, bool kinematic) {
    BodyEntry* e = state_->FindBody(b);
    if (!e) return;
    // Bullet keeps a body's broadphase filter from when it was added: take it out to change its kind.
    state_->world.removeRigidBody(e->body.get());
    // Flags and mass must be set before the body is added again, because Bullet gives it gravity
    // at that moment, and only if it is neither static nor kinematic.
    btRigidBody& body = *e->body;
    if (kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet treats mass 0 as static, so a dynamic body gets at least 0.001.
        float mass = std::max(0.001f, b.mass);
        // A compound without parts has no extent to compute inertia from, so the mass itself
        // serves on each axis: mass 1200 gives (1200, 1200, 1200).
        btVector3 inertia(mass, mass, mass);
        if (e->shape->getNumChildShapes() > 0) e->shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
    }
    body.updateInertiaTensor();
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    // The body must never fall asleep, as setting a velocity or applying a force does not wake it
    // in Bullet.
    body.setActivationState(DISABLE_DEACTIVATION);
    state_->world.addRigidBody(&body, kBodyGroup, kStaticGroup | kBodyGroup);
    // A held body stands where its transform says from the next step on, as if game code had moved it.
    e->writtenVersion = BodyEntry::kUnplaced;
}

void PhysicsWorld::AddForce(Rigidbody& b, Vec3 force) {
    BodyEntry* e = state_->FindBody(b);
    // Bullet clears forces after each step, so a steady push has to be added anew every step.
    if (e && !b.isKinematic()) e->body->applyCentralForce(ToBt(force));
}

void PhysicsWorld::Teleport(Rigidbody& b, Vec3 position, Quat rotation) {
    Transform& t = b.transform();
    t.SetRotation(rotation);
    t.SetPosition(position);
    b.velocity_ = {};
    b.angularVelocity_ = {};
    BodyEntry* e = state_->FindBody(b);
    if (!e) return;
    btTransform pose =
        ObjectPose(b.gameObject()) * btTransform(btQuaternion::getIdentity(), ToBt(b.centerOfMass));
    e->body->setWorldTransform(pose);
    e->body->setInterpolationWorldTransform(pose);
    e->body->setLinearVelocity(btVector3(0, 0, 0));
    e->body->setAngularVelocity(btVector3(0, 0, 0));
    e->body->clearForces();
    e->writtenPosition = t.position();
    e->writtenRotation = t.rotation();
    if (e->rig) e->rig->Reset();
}

float PhysicsWorld::SpeedKmh(const VehicleController& v) const {
    BodyEntry* e = state_->FindBodyOf(v.gameObject());
    return e && e->rig ? e->rig->SpeedKmh() : 0.0f;
}

int PhysicsWorld::WheelsOnGround(const VehicleController& v) const {
    BodyEntry* e = state_->FindBodyOf(v.gameObject());
    return e && e->rig ? e->rig->WheelsOnGround() : 0;
}

// Without a rig this returns false and leaves both outputs unwritten.
bool PhysicsWorld::WheelPose(const VehicleController& v, int wheel, Vec3* position, Quat* rotation) const {
    BodyEntry* e = state_->FindBodyOf(v.gameObject());
    return e && e->rig && e->rig->WheelPose(wheel, position, rotation);
}

namespace {

// The hit Raycast reports for the nearest object `ray` met: false when there is none, or its collider went.
bool Report(const std::optional<RayHitBt>& ray, const btVector3& from, const btVector3& to, float maxDistance,
            RaycastHit* hit) {
    if (!ray) return false;
    auto* owner = static_cast<const ColliderOwner*>(ray->object->getUserPointer());
    if (!owner || !owner->collider) return false;
    if (hit) {
        hit->collider = owner->collider;
        hit->point = FromBt(from.lerp(to, ray->fraction));
        hit->normal = FromBt(ray->normal.normalized());
        hit->distance = float(ray->fraction) * maxDistance;
    }
    return true;
}

// The ends of a ray `maxDistance` metres along `direction`; false for no direction or no length.
bool RayEnds(Vec3 origin, Vec3 direction, float maxDistance, btVector3* from, btVector3* to) {
    Vec3 dir = direction.Normalized();
    if (dir.Length() == 0 || !(maxDistance > 0)) return false;
    *from = ToBt(origin);
    *to = ToBt(origin + dir * maxDistance);
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, RayReach reach) {
    SyncDirty(*state_);
    btVector3 from, to;
    if (!RayEnds(origin, direction, maxDistance, &from, &to)) return false;
    return Report(ExactRayTest(state_->world, from, to, nullptr, reach), from, to, maxDistance, hit);
}

// The nearest object is the nearer of the nearest that is not on the target and the nearest that is. The
// target's own is cast for only when something else is in the way (a clear view, the common case, casts
// once and never through the target's parts). An exact tie, where Bullet's order decides, casts at
// everything as Raycast does.
bool PhysicsWorld::RaycastShortOf(Vec3 origin, Vec3 direction, float maxDistance, const GameObject& target,
                                  RaycastHit* hit) {
    SyncDirty(*state_);
    btVector3 from, to;
    if (!RayEnds(origin, direction, maxDistance, &from, &to)) return false;
    btCollisionWorld& world = state_->world;
    std::optional<RayHitBt> other =
        ExactRayTest(world, from, to, nullptr, RayReach::Everything, {&target, false});
    if (!other) return false;
    const std::optional<RayHitBt> own =
        ExactRayTest(world, from, to, nullptr, RayReach::Everything, {&target, true});
    if (own && own->fraction < other->fraction) return false;
    if (own && !(own->fraction > other->fraction)) {
        const std::optional<RayHitBt> nearest = ExactRayTest(world, from, to);
        if (nearest && RayParts{&target, true}.Meets(*nearest->object)) return false;
        return Report(nearest, from, to, maxDistance, hit);
    }
    return Report(other, from, to, maxDistance, hit);
}

Physics::Region PhysicsWorld::RegionState(Vec3 min, Vec3 max) {
    SyncDirty(*state_);
    Physics::Region region;
    region.stillChanges = state_->stillChanges;
    const btVector3 low = ToBt(min), high = ToBt(max);
    auto bits = [&](btScalar v) {
        uint32_t b = 0;
        static_assert(sizeof v == sizeof b);
        std::memcpy(&b, &v, sizeof b);
        region.bodies.push_back(b);
    };
    for (size_t i = 0; i < state_->bodyEntries.size(); ++i) {
        const btRigidBody& body = *state_->bodyEntries[i]->body;
        const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
        if (!proxy || !TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, low, high)) continue;
        region.bodies.push_back(uint32_t(i));
        const btTransform& t = body.getWorldTransform();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) bits(t.getBasis()[r][c]);
        for (int a = 0; a < 3; ++a)
            bits(t.getOrigin()[a]), bits(proxy->m_aabbMin[a]), bits(proxy->m_aabbMax[a]);
    }
    return region;
}

// One step: the scene's changes go in, vehicles get their controls, Bullet steps once by exactly `dt`,
// the bodies' poses come back out, and only then are contacts found and their notices delivered.
void PhysicsWorld::OnFixedStep(Engine&, double dt) {
    PhysicsState& s = *state_;
    SyncDirty(s);
    PushScenePoses(s);
    for (auto& e : s.bodyEntries)
        if (e->rig)
            for (VehicleController* v : s.vehicles)
                if (&v->gameObject() == e->object) e->rig->Apply(*v, e->component->isKinematic(), float(dt));
    // With 0 substeps Bullet takes dt as one whole step. A positive limit would make it cut time
    // into its default 1/60 s: of a dt of 0.02 it would simulate 0.0167 and carry the rest over.
    s.world.stepSimulation(btScalar(dt), 0);
    for (auto& e : s.bodyEntries)
        if (e->rig) e->rig->Capture();
    PullBodyPoses(s);
    UpdateTriggers(s);
    UpdateCollisions(s);
    // A handler may disable a collider, and ForgetContacts then erases from the very lists that
    // the two updates above loop over, so delivery waits until both are done.
    DeliverNotices(s);
}

// Does the work of the Forget calls for every component at once, but saves no velocities and
// queues no rebuild, as the object is going away. The rig needs no step of its own, since the
// BodyEntry owns it.
void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    PhysicsState& s = *state_;
    for (auto& comp : object.components()) {
        if (auto* c = dynamic_cast<Collider*>(comp.get())) {
            Erase(s.colliders, c);
            RemoveColliderEntries(s, *c);
            ForgetContacts(s, *c);
        }
        if (auto* b = dynamic_cast<Rigidbody*>(comp.get())) {
            Erase(s.bodies, b);
            RemoveBodyEntry(s, *b);
        }
        if (auto* v = dynamic_cast<VehicleController*>(comp.get())) Erase(s.vehicles, v);
    }
}

}  // namespace kr
