// Ray tests that stay exact on long boxes. Bullet's convex ray cast loses centimetres to decimetres on a
// box hundreds of metres long (the ground, a road), enough to sink a wheel; boxes are therefore hit
// analytically, other shapes through Bullet.
#include <cmath>
#include <optional>

#include "engine/physics/physics_state.h"

namespace kr {
namespace {

// The slab test in the box's own frame: the fraction along from→to where the ray enters, and the face.
std::optional<RayHitBt> RayBox(const btCollisionObject& o, const btBoxShape& box, const btVector3& from,
                               const btVector3& to) {
    btTransform inv = o.getWorldTransform().inverse();
    btVector3 a = inv * from, d = inv * to - a;
    btVector3 half = box.getHalfExtentsWithMargin();
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
            if (a[i] < -half[i] || a[i] > half[i]) return std::nullopt;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1;
        if (t0 > t1) std::swap(t0, t1), s = 1;
        if (t0 > enter) enter = t0, axis = i, sign = s;
        leave = std::min(leave, t1);
        if (enter > leave) return std::nullopt;
    }
    if (axis < 0) return std::nullopt;  // starts inside: not a hit, as with Bullet's own test
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    return RayHitBt{&o, enter, o.getWorldTransform().getBasis() * n};
}

// The nearest object along the ray that Bullet's own ray test hits, each box measured exactly. A box is
// measured before Bullet's test of it: one the exact test misses, or finds no nearer than the nearest so
// far, cannot be the answer, so Bullet's costly cast through it is skipped. The objects come in Bullet's
// order either way, and a box still counts only where Bullet's test hits it too, so the answer is the one
// measuring every hit afterwards would give.
struct NearestAlongRay : btCollisionWorld::RayResultCallback {
    NearestAlongRay(const btVector3& from, const btVector3& to, const btCollisionObject* skip, RayParts parts)
        : from_(from), to_(to), skip_(skip), parts_(parts) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == skip_ || !RayResultCallback::needsCollision(proxy) ||
            (parts_.of && !parts_.Meets(*object)))
            return false;
        const btBoxShape* box = BoxOf(*object);
        if (!box) return true;
        measured_ = RayBox(*object, *box, from_, to_);
        return measured_ && (!best || measured_->fraction < best->fraction);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        std::optional<RayHitBt> hit;
        if (const btBoxShape* box = BoxOf(*r.m_collisionObject)) {
            hit = measured_ && measured_->object == r.m_collisionObject
                      ? measured_
                      : RayBox(*r.m_collisionObject, *box, from_, to_);
        } else {
            btVector3 n = normalInWorld
                              ? r.m_hitNormalLocal
                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            hit = RayHitBt{r.m_collisionObject, r.m_hitFraction, n};
        }
        if (hit && (!best || hit->fraction < best->fraction)) best = hit;
        return 1;  // keep looking: a later object may be nearer once measured exactly
    }
    std::optional<RayHitBt> best;

private:
    static const btBoxShape* BoxOf(const btCollisionObject& o) {
        const btCollisionShape* shape = o.getCollisionShape();
        return shape->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(shape) : nullptr;
    }
    btVector3 from_, to_;
    const btCollisionObject* skip_;
    RayParts parts_;
    mutable std::optional<RayHitBt> measured_;  // the exact hit of the box Bullet is about to test
};

}  // namespace

bool RayParts::Meets(const btCollisionObject& object) const {
    if (!of) return true;
    const auto* owner = static_cast<const ColliderOwner*>(object.getUserPointer());
    bool part = false;
    if (owner && owner->collider)
        for (const GameObject* o = &owner->collider->gameObject(); o && !part; o = o->parent())
            part = o == of;
    return part == only;
}

std::optional<RayHitBt> ExactRayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                                     const btCollisionObject* skip, RayReach reach, RayParts parts) {
    NearestAlongRay ray(from, to, skip, parts);
    // Static colliders only meet bodies: the ray passes as both to meet everything, or as a body that
    // meets nothing but static colliders.
    const bool still = reach == RayReach::StillOnly;
    ray.m_collisionFilterGroup = still ? kBodyGroup : kStaticGroup | kBodyGroup;
    ray.m_collisionFilterMask = still ? int(kStaticGroup) : int(btBroadphaseProxy::AllFilter);
    world.rayTest(from, to, ray);
    return ray.best;
}

}  // namespace kr
