#pragma once
// Inside the physics world: the Bullet world and what stands in it for each collider and rigid body.
// Only src/engine/physics_*.cpp and vehicle_*.cpp include this.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/physics/still_near_broadphase.h"

namespace kr {

class VehicleRig;

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {float(q.w()), float(q.x()), float(q.y()), float(q.z())}; }

// Who collides with whom: static colliders only meet bodies; bodies meet everything solid. Trigger
// volumes are not in the world at all; they are tested against it after each step.
enum CollisionGroup : int { kStaticGroup = 1, kBodyGroup = 2 };

// The scene collider a Bullet object stands for; its user pointer.
struct ColliderOwner {
    GameObject* object = nullptr;
    Collider* collider = nullptr;  // null for a body without a solid collider
};

// A solid collider on an object without a body: a static Bullet body of mass 0 (the raycast vehicle
// only stands on rigid bodies).
struct StaticEntry {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    ColliderOwner owner;
    Vec3 position;  // the object's world pose when last placed
    Quat rotation;
};

// A static collider as the check before each step sees it: the transform it follows and that transform's
// version when last compared (unchanged, it has not moved). Kept in one contiguous list, so the still city
// costs one read per collider rather than a walk through the map and the collider to its transform.
struct StaticWatch {
    const Transform* transform = nullptr;
    uint64_t version = 0;
    StaticEntry* entry = nullptr;
};

// What a volume's test against one body found, and the poses it was made at: the same shapes at the same
// poses (to the bit) meet the same way, so a body resting in a still volume is not tested again.
struct PairMemo {
    const btCollisionObject* body = nullptr;
    btTransform volumePose, bodyPose;
    uint64_t builds = 0;           // the world's `stillChanges` then: a rebuild may have changed a shape
    std::vector<Collider*> found;  // in the order the test reported them
};

// A trigger volume: tested against the world after every step, with the solid colliders it overlapped
// after the previous one.
struct TriggerEntry {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> volume;
    std::vector<Collider*> inside;  // in the order they entered
    uint64_t version = 0;           // the transform's version when the volume was last placed
    std::vector<PairMemo> memos;    // the bodies tested one by one after the last step
};

struct BodyEntry {
    Rigidbody* component = nullptr;
    GameObject* object = nullptr;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<btRigidBody> body;
    ColliderOwner owner;
    Vec3
        writtenPosition;  // the object's pose as the world last wrote it; any other pose was set by game code
    Quat writtenRotation;
    // The transform's version after the world last wrote or read it; kUnplaced makes the next step place
    // the body from its transform again.
    static constexpr uint64_t kUnplaced = ~uint64_t{0};
    uint64_t writtenVersion = kUnplaced;
    // The rotation last pushed into Bullet, the object's basis Bullet builds from it and the body's (that
    // times the centre of mass's identity turn): a body that moves without turning keeps both.
    bool turnPushed = false;
    Quat pushedTurn;
    btMatrix3x3 objectBasis, bodyBasis;
    std::unique_ptr<VehicleRig> rig;
};

struct Notice {
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
    ObjectId receiver;
    Collider* other = nullptr;
    Collision collision;
};

struct PhysicsState {
    explicit PhysicsState(Engine& engine);
    ~PhysicsState();

    Engine& engine;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    StillNearBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    // Enabled components, in the order they were enabled.
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    std::vector<VehicleController*> vehicles;

    std::unordered_map<const Collider*, std::unique_ptr<StaticEntry>> statics;
    std::vector<StaticWatch> staticWatch;  // one for each of `statics`, in no particular order
    std::vector<std::unique_ptr<TriggerEntry>> triggers;
    std::vector<std::unique_ptr<BodyEntry>> bodyEntries;
    std::unordered_map<const GameObject*, BodyEntry*> bodyOf;  // each object's first of `bodyEntries`
    std::vector<ObjectId> dirty;  // objects whose Bullet side is rebuilt at the next step
    uint64_t stillChanges = 0;    // still colliders moved, colliders or bodies built or gone: for RegionState
    // The engine's count of watched moves when `staticWatch` was last looked over: while it stays the
    // same, no still collider's transform has moved.
    uint64_t staticMovesSeen = ~uint64_t{0};

    std::set<std::pair<const Collider*, const Collider*>> touching;  // solid pairs in contact
    std::vector<Notice> notices;

    BodyEntry* FindBody(const Rigidbody& body) const;
    BodyEntry* FindBodyOf(const GameObject& object) const;
    // The object whose body carries this one (itself or its nearest ancestor with a body); null if none.
    GameObject* AttachedBody(GameObject& object) const;
    bool IsTracked(const Collider& collider) const;
    bool IsTracked(const Rigidbody& body) const;
};

// Building and placing the Bullet side (physics_build.cpp).
void SyncDirty(PhysicsState& state);
void RebuildObject(PhysicsState& state, GameObject& object);
void RemoveColliderEntries(PhysicsState& state, const Collider& collider);
void RemoveBodyEntry(PhysicsState& state, const Rigidbody& body);
void PushScenePoses(PhysicsState& state);
void PullBodyPoses(PhysicsState& state);
btTransform ObjectPose(const GameObject& object);
btTransform ColliderPose(const Collider& collider);

// The nearest solid object from `from` to `to`, boxes measured exactly (physics_ray.cpp).
struct RayHitBt {
    const btCollisionObject* object = nullptr;
    btScalar fraction = 1;
    btVector3 normal;
};
// Which objects a ray test meets by the object their collider is on: all (no `of`), all but the parts of
// `of` (the object or one below it), or only those.
struct RayParts {
    const GameObject* of = nullptr;
    bool only = false;
    bool Meets(const btCollisionObject& object) const;
};
std::optional<RayHitBt> ExactRayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                                     const btCollisionObject* skip = nullptr,
                                     RayReach reach = RayReach::Everything, RayParts parts = {});

// Contacts and their notices (physics_contacts.cpp).
void UpdateTriggers(PhysicsState& state);
void UpdateCollisions(PhysicsState& state);
void DeliverNotices(PhysicsState& state);
void ForgetContacts(PhysicsState& state, const Collider& collider);

}  // namespace kr
