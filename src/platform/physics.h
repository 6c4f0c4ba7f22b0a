#pragma once
// Physics as the game sees it: colliders (solid or trigger volumes), rigid bodies with the kinematic
// switch, physics materials by name, and ray queries against the solid colliders.
//
// The world steps at the engine's fixed 1/60 s of game time; at time scale 0 no step runs and every body
// stays where it is. Contacts are collected during a step and delivered after it, when nothing can change
// the world underneath the handlers:
//   - trigger enter and exit: once when a trigger volume and a solid collider start to overlap and once
//     when they stop, never every step. Both objects are told: the trigger's object gets the solid
//     collider, the solid collider's object gets the trigger. Two trigger volumes never notice each other.
//   - collision enter: once when two solid colliders (at least one on a dynamic body) start to touch; each
//     object gets the other one.
// Notices go to every enabled component of an object that is active in the hierarchy, in component order.
// A collider that leaves the world (disabled, hidden or destroyed) ends its overlaps and contacts without
// exit notices; when it comes back, overlapping volumes are entered again.
//
// Without a physics world for the engine (some headless tests) the components keep their state and
// nothing moves; queries find nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace kr {

enum class ColliderShape { Box, Sphere, Capsule };

// How a collider is built; every field has a default, so adding one breaks no caller.
struct ColliderDef {
    ColliderShape shape = ColliderShape::Box;
    Vec3 size{1, 1, 1};      // box: full extents, metres, in the object's local axes
    Vec3 center;             // offset of the shape from the object's origin, local
    float radius = 0.5f;     // sphere and capsule
    float height = 2.0f;     // capsule: full height along local y, caps included
    bool isTrigger = false;  // a volume that reports overlaps and stops nothing
    std::string material;    // the physics material's name ("" for none); the van's is "Player"
    float friction = 0.6f;
    float bounciness = 0.0f;  // restitution, 0..1
};

// A solid shape or a trigger volume on an object. A solid collider belongs to the Rigidbody on its own
// object; without one it is static (buildings, ground, roads) and is moved only when its object is
// moved. Sizes are scaled by the object's scale at the moment the collider joins the world; after
// changing shape fields or scale, call Refresh().
class Collider : public Component {
    KR_COMPONENT(Collider)
public:
    Collider() = default;
    explicit Collider(const ColliderDef& def);

    ColliderShape shape = ColliderShape::Box;
    Vec3 size{1, 1, 1};
    Vec3 center;
    float radius = 0.5f;
    float height = 2.0f;
    bool isTrigger = false;
    std::string material;
    float friction = 0.6f;
    float bounciness = 0.0f;

    // Rebuilds the shape from the fields above on the next physics step.
    void Refresh();
    // The shape's centre in world space.
    Vec3 worldCenter() const;

    void OnEnable() override;
    void OnDisable() override;
};

struct RigidbodyDef {
    float mass = 1;            // kilograms
    bool isKinematic = false;  // held: physics no longer moves it
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    Vec3 centerOfMass;  // local offset from the object's origin; a low one keeps a vehicle upright
};

// A body that physics moves, shaped by the solid Collider on the same object (a body without one is a
// point mass that falls and touches nothing). Writing the object's transform from game code moves the
// body there at the next step and keeps its velocity; MovePosition and Teleport also stop it.
class Rigidbody : public Component {
    KR_COMPONENT(Rigidbody)
public:
    Rigidbody() = default;
    explicit Rigidbody(const RigidbodyDef& def);

    float mass = 1;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    Vec3 centerOfMass;

    // Kinematic: the body stands still (or follows its transform when game code moves the object) and
    // pushes dynamic bodies aside; its velocity is zeroed. Dynamic again: it falls and drives from rest.
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);

    // Metres per second, world space. Zero while kinematic.
    Vec3 velocity() const;
    void SetVelocity(Vec3 velocity);
    // Degrees per second about the world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 degreesPerSecond);
    // Newtons, through the centre of mass, for the next step only. Ignored while kinematic.
    void AddForce(Vec3 force);

    // Moves the body and its object to a world position at once, velocities zeroed. Triggers react on
    // the next step.
    void MovePosition(Vec3 world);
    // The same with a world rotation.
    void Teleport(Vec3 world, Quat rotation);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    bool kinematic_ = false;
    Vec3 velocity_;  // kept here while no world holds the body
    Vec3 angularVelocity_;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

// Queries of the engine's physics world.
struct Physics {
    // The nearest solid collider along the ray within `maxDistance` metres (trigger volumes are not
    // hit). `direction` need not be unit length. False, `hit` untouched, when nothing is hit or the
    // engine has no physics world.
    static bool Raycast(const Engine& engine, Vec3 origin, Vec3 direction, float maxDistance,
                        RaycastHit* hit);
    // The same against still colliders only (those on no body: the ground, kerbs, buildings), never a
    // car or the van passing: what stands under a point.
    static bool RaycastStill(const Engine& engine, Vec3 origin, Vec3 direction, float maxDistance,
                             RaycastHit* hit);
    // Raycast for whoever stops at `target`: the same hit, except that one on the target or a part of it
    // (an object below it) is reported as no hit. Cheaper than Raycast when nothing else is in the way,
    // as the target's own colliders need not be cast through.
    static bool RaycastShortOf(const Engine& engine, Vec3 origin, Vec3 direction, float maxDistance,
                               const GameObject& target, RaycastHit* hit);

    // What a ray test inside a box could meet: how often the still world has changed (a still collider
    // moved, any collider or body come or gone), and the place, to the bit, of every body whose bounds
    // reach into the box. Two equal states mean the same rays inside the box meet the same things, so a
    // caller that would cast them again may keep what they met.
    struct Region {
        uint64_t stillChanges = 0;
        std::vector<uint32_t> bodies;
        bool operator==(const Region&) const = default;
    };
    static Region RegionState(const Engine& engine, Vec3 min, Vec3 max);
};

}  // namespace kr
