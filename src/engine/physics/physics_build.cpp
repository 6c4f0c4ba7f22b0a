// Building the Bullet side of colliders and bodies, and keeping poses in step with the scene.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_state.h"
#include "engine/physics/vehicle_rig.h"

namespace kr {
namespace {

// Positions written back and read again pass through the parent chain in floats; smaller differences
// than these are the round trip, not a move by game code.
constexpr float kMovedMetres = 1e-4f;
constexpr float kTurnedDot = 1e-7f;

// The largest absolute component, since a sphere cannot stretch per axis: scale (1, -3, 2) gives
// 3, so radius 0.5 becomes 1.5.
float MaxOf(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, Vec3 scale) {
    switch (c.shape) {
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(std::max(0.001f, c.radius * MaxOf(scale)));
        case ColliderShape::Capsule: {
            float radius = std::max(0.001f, c.radius * std::max(std::fabs(scale.x), std::fabs(scale.z)));
            float cylinder = std::max(0.0f, c.height * std::fabs(scale.y) - 2 * radius);
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        }
        case ColliderShape::Box:
        default: {
            Vec3 half = Scale(c.size, scale) * 0.5f;
            return std::make_unique<btBoxShape>(btVector3(std::max(0.001f, std::fabs(half.x)),
                                                          std::max(0.001f, std::fabs(half.y)),
                                                          std::max(0.001f, std::fabs(half.z))));
        }
    }
}

// The absolute value is needed because q and -q are the same rotation, with a dot of -1 between
// them.
bool Moved(Vec3 a, Quat qa, Vec3 b, Quat qb) {
    if ((a - b).Length() > kMovedMetres) return true;
    float dot = qa.w * qb.w + qa.x * qb.x + qa.y * qb.y + qa.z * qb.z;
    return 1 - std::fabs(dot) > kTurnedDot;
}

Vec3 CentreOfMassOffset(const BodyEntry& e) { return e.component->centerOfMass; }

void AddStatic(PhysicsState& s, Collider& c) {
    auto e = std::make_unique<StaticEntry>();
    e->collider = &c;
    e->shape = MakeShape(c, c.transform().lossyScale());
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e->shape.get());
    info.m_friction = c.friction;
    info.m_restitution = c.bounciness;
    e->body = std::make_unique<btRigidBody>(info);
    e->body->setWorldTransform(ColliderPose(c));
    e->owner = {&c.gameObject(), &c};
    e->body->setUserPointer(&e->owner);
    e->position = c.transform().position();
    e->rotation = c.transform().rotation();
    s.world.addRigidBody(e->body.get(), kStaticGroup, kBodyGroup);
    c.transform().Watch();
    s.staticWatch.push_back({&c.transform(), c.transform().version(), e.get()});
    s.statics[&c] = std::move(e);
}

// The volume is not added to the world here; it sits in the trigger list, where PullBodyPoses
// moves it when the transform's version changes.
void AddTrigger(PhysicsState& s, Collider& c) {
    auto e = std::make_unique<TriggerEntry>();
    e->collider = &c;
    e->shape = MakeShape(c, c.transform().lossyScale());
    e->volume = std::make_unique<btCollisionObject>();
    e->volume->setCollisionShape(e->shape.get());
    e->volume->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    e->volume->setWorldTransform(ColliderPose(c));
    e->version = c.transform().version();
    s.triggers.push_back(std::move(e));
}

// The compound of every enabled solid collider on the body's own object, placed relative to the centre
// of mass (Bullet's body frame).
void BuildBodyShape(PhysicsState& s, BodyEntry& e) {
    e.parts.clear();
    e.shape = std::make_unique<btCompoundShape>();
    e.owner = {e.object, nullptr};
    Vec3 com = CentreOfMassOffset(e);
    Vec3 scale = e.object->transform().lossyScale();
    for (Collider* c : s.colliders) {
        if (&c->gameObject() != e.object || c->isTrigger) continue;
        e.parts.push_back(MakeShape(*c, scale));
        // The collider centre is scaled but the centre of mass is not: centre 1 at scale 2 with
        // centre of mass 0.5 puts the part at 1.5.
        btTransform local(btQuaternion::getIdentity(), ToBt(Scale(c->center, scale) - com));
        e.shape->addChildShape(local, e.parts.back().get());
        // The first solid collider found stands for the whole body in its owner record.
        if (!e.owner.collider) e.owner.collider = c;
    }
}

void ApplyMass(BodyEntry& e) {
    btRigidBody& b = *e.body;
    if (e.component->isKinematic()) {
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.setActivationState(DISABLE_DEACTIVATION);
    } else {
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        float mass = std::max(0.001f, e.component->mass);
        btVector3 inertia(0, 0, 0);
        if (e.shape->getNumChildShapes() > 0)
            e.shape->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(mass, mass, mass) * 0.1f;  // a point mass still needs to turn
        b.setMassProps(mass, inertia);
        b.setActivationState(DISABLE_DEACTIVATION);  // a parked van must wake for its throttle at once
    }
    b.updateInertiaTensor();
}

BodyEntry& EnsureBody(PhysicsState& s, Rigidbody& rb) {
    if (BodyEntry* existing = s.FindBody(rb)) return *existing;
    auto e = std::make_unique<BodyEntry>();
    e->component = &rb;
    e->object = &rb.gameObject();
    BuildBodyShape(s, *e);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, e->shape.get());
    info.m_linearDamping = rb.linearDamping;
    info.m_angularDamping = rb.angularDamping;
    e->body = std::make_unique<btRigidBody>(info);
    e->body->setUserPointer(&e->owner);
    btTransform pose =
        ObjectPose(*e->object) * btTransform(btQuaternion::getIdentity(), ToBt(rb.centerOfMass));
    e->body->setWorldTransform(pose);
    e->writtenPosition = e->object->transform().position();
    e->writtenRotation = e->object->transform().rotation();
    ApplyMass(*e);
    if (!rb.isKinematic()) {
        // Not yet in the world's list, so these read what the component kept.
        constexpr float kRadiansPerDegree = 3.14159265f / 180;
        e->body->setLinearVelocity(ToBt(rb.velocity()));
        e->body->setAngularVelocity(ToBt(rb.angularVelocity() * kRadiansPerDegree));
    }
    s.world.addRigidBody(e->body.get(), kBodyGroup, kStaticGroup | kBodyGroup);
    s.bodyOf.emplace(e->object, e.get());  // the first body of an object stays the one found
    s.bodyEntries.push_back(std::move(e));
    return *s.bodyEntries.back();
}

// A collider added to or taken from a body's object changes its shape; the Bullet body stays the same
// object so a vehicle built on it keeps working.
void ReshapeBody(PhysicsState& s, BodyEntry& e) {
    s.world.removeRigidBody(e.body.get());
    // The old shape and its parts are held until the function returns, because the body points at
    // them until setCollisionShape.
    auto oldShape = std::move(e.shape);
    auto oldParts = std::move(e.parts);
    BuildBodyShape(s, e);
    e.body->setCollisionShape(e.shape.get());
    ApplyMass(e);
    // Added back only after ApplyMass, since Bullet looks at the body's mass and static or
    // kinematic flags on adding, for instance to give it gravity.
    s.world.addRigidBody(e.body.get(), kBodyGroup, kStaticGroup | kBodyGroup);
}

}  // namespace

// Leaves the scale out, as a btTransform here carries just rotation and position; MakeShape and
// the offsets account for scale.
btTransform ObjectPose(const GameObject& object) {
    const Transform& t = object.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

btTransform ColliderPose(const Collider& c) {
    Vec3 offset = Scale(c.center, c.transform().lossyScale());
    return ObjectPose(c.gameObject()) * btTransform(btQuaternion::getIdentity(), ToBt(offset));
}

void RemoveColliderEntries(PhysicsState& s, const Collider& c) {
    ++s.stillChanges;
    if (auto it = s.statics.find(&c); it != s.statics.end()) {
        s.world.removeRigidBody(it->second->body.get());
        auto& watch = s.staticWatch;
        auto w = std::find_if(watch.begin(), watch.end(),
                              [&](const StaticWatch& x) { return x.entry == it->second.get(); });
        if (w != watch.end()) {
            *w = watch.back();
            watch.pop_back();
        }
        s.statics.erase(it);
    }
    auto& t = s.triggers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](auto& e) { return e->collider == &c; }), t.end());
    for (auto& b : s.bodyEntries)
        if (b->owner.collider == &c) b->owner.collider = nullptr;
}

void RemoveBodyEntry(PhysicsState& s, const Rigidbody& rb) {
    auto& v = s.bodyEntries;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& e) { return e->component == &rb; });
    if (it == v.end()) return;
    ++s.stillChanges;
    (*it)->rig.reset();  // the vehicle goes before the body it stands on
    s.world.removeRigidBody((*it)->body.get());
    const GameObject* object = (*it)->object;
    const auto mapped = s.bodyOf.find(object);
    const bool found = mapped != s.bodyOf.end() && mapped->second == it->get();
    v.erase(it);
    if (!found) return;
    s.bodyOf.erase(mapped);
    for (auto& e : v)
        if (e->object == object) {
            s.bodyOf.emplace(object, e.get());
            break;
        }
}

void RebuildObject(PhysicsState& s, GameObject& object) {
    ++s.stillChanges;
    for (auto& comp : object.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get())) RemoveColliderEntries(s, *c);
    auto* rb = object.GetComponent<Rigidbody>();
    bool hasBody = rb && s.IsTracked(*rb);
    if (hasBody) {
        BodyEntry* existing = s.FindBody(*rb);
        if (existing)
            ReshapeBody(s, *existing);
        else
            EnsureBody(s, *rb);
    }
    for (Collider* c : s.colliders) {
        if (&c->gameObject() != &object) continue;
        if (c->isTrigger)
            AddTrigger(s, *c);
        else if (!hasBody)
            AddStatic(s, *c);
    }
    BodyEntry* entry = hasBody ? s.FindBody(*rb) : nullptr;
    for (VehicleController* v : s.vehicles)
        if (&v->gameObject() == &object && entry && !entry->rig)
            entry->rig = std::make_unique<VehicleRig>(s.world, *entry->body, v->def(), rb->centerOfMass);
}

void SyncDirty(PhysicsState& s) {
    std::vector<ObjectId> dirty;
    // Swapping first means an object marked dirty during the rebuilds waits for the next call and
    // cannot disturb this loop.
    dirty.swap(s.dirty);
    std::vector<GameObject*> done;
    for (ObjectId id : dirty) {
        GameObject* o = s.engine.Resolve(id);
        // Ids that no longer resolve are skipped, and repeats are rebuilt once: 7, 9, 7 gives two
        // rebuilds.
        if (!o || std::find(done.begin(), done.end(), o) != done.end()) continue;
        done.push_back(o);
        RebuildObject(s, *o);
    }
}

namespace {

// Still colliders that game code moved: their Bullet pose and bounds follow.
void PushStillPoses(PhysicsState& s) {
    for (StaticWatch& w : s.staticWatch) {
        const Transform& t = *w.transform;
        if (t.version() == w.version) continue;
        w.version = t.version();
        StaticEntry* e = w.entry;
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (!Moved(p, q, e->position, e->rotation)) continue;
        e->position = p;
        e->rotation = q;
        ++s.stillChanges;
        e->body->setWorldTransform(ColliderPose(*e->collider));
        s.world.updateSingleAabb(e->body.get());
    }
}

// The basis of `btTransform(btQuaternion::getIdentity(), offset)`, which puts a body's centre of mass
// on its object's pose.
const btMatrix3x3& OffsetBasis() {
    static const btMatrix3x3 identity(btQuaternion::getIdentity());
    return identity;
}

}  // namespace

// Before a step: static colliders and kinematic bodies go where the scene has them; a dynamic body that
// game code moved is moved there too, keeping its velocity. A transform whose version is the one seen
// last has not moved, and the still city is looked over only after one of its transforms moved.
void PushScenePoses(PhysicsState& s) {
    // Only a watched move (a still collider's transform or one above it) can change a version here.
    if (s.staticMovesSeen != s.engine.watchedMoves()) {
        s.staticMovesSeen = s.engine.watchedMoves();
        PushStillPoses(s);
    }
    for (auto& e : s.bodyEntries) {
        const Transform& t = e->object->transform();
        if (t.version() == e->writtenVersion) continue;
        e->writtenVersion = t.version();
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (!e->component->isKinematic() && !Moved(p, q, e->writtenPosition, e->writtenRotation)) continue;
        // The pose just read is the object's (ObjectPose would walk the parent chain for it again).
        if (!e->turnPushed || !SameBits(q, e->pushedTurn)) {
            e->turnPushed = true;
            e->pushedTurn = q;
            e->objectBasis = btMatrix3x3(ToBt(q));
            e->bodyBasis = e->objectBasis * OffsetBasis();
        }
        // Bullet's product `object * btTransform(identity, centre of mass)`, its basis kept.
        const btTransform object(e->objectBasis, ToBt(p));
        const btTransform pose(e->bodyBasis, object(ToBt(e->component->centerOfMass)));
        e->body->setWorldTransform(pose);
        e->body->setInterpolationWorldTransform(pose);
        e->writtenPosition = p;
        e->writtenRotation = q;
    }
}

// After a step: every dynamic body's object takes the body's pose; trigger volumes follow their objects.
void PullBodyPoses(PhysicsState& s) {
    for (auto& e : s.bodyEntries) {
        if (e->component->isKinematic()) continue;
        const btTransform& t = e->body->getWorldTransform();
        Quat q = FromBt(t.getRotation());
        Vec3 p = FromBt(t.getOrigin()) - q.Rotate(e->component->centerOfMass);
        Transform& tr = e->object->transform();
        tr.SetPose(p, q);
        e->writtenPosition = tr.position();
        e->writtenRotation = tr.rotation();
        e->writtenVersion = tr.version();
    }
    for (auto& e : s.triggers) {
        const Transform& t = e->collider->transform();
        if (t.version() == e->version) continue;
        e->version = t.version();
        e->volume->setWorldTransform(ColliderPose(*e->collider));
    }
}

}  // namespace kr
