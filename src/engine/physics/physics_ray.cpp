// Ray tests that stay exact on long boxes. Bullet's convex ray cast loses centimetres to decimetres on a
// box hundreds of metres long (the ground, a road), enough to sink a wheel; boxes are therefore hit
// analytically, other shapes through Bullet.
#include <cmath>
#include <optional>

#include "engine/physics/physics_state.h"

namespace kr {
namespace {

// Every object along the ray with Bullet's hit, so none is culled before the exact test.
struct AllAlongRay : btCollisionWorld::RayResultCallback {
    const btCollisionObject* skip = nullptr;
    std::vector<RayHitBt> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != skip && RayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_collisionObject, r.m_hitFraction, n});
        return 1;  // keep looking: a later object may be nearer once measured exactly
    }
};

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

}  // namespace

std::optional<RayHitBt> ExactRayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                                     const btCollisionObject* skip) {
    AllAlongRay ray;
    ray.skip = skip;
    ray.m_collisionFilterGroup = kStaticGroup | kBodyGroup;  // static colliders only meet bodies
    world.rayTest(from, to, ray);
    std::optional<RayHitBt> best;
    for (const RayHitBt& h : ray.hits) {
        std::optional<RayHitBt> exact = h;
        if (auto* box = dynamic_cast<const btBoxShape*>(h.object->getCollisionShape())) {
            exact = RayBox(*h.object, *box, from, to);
        }
        if (exact && (!best || exact->fraction < best->fraction)) best = exact;
    }
    return best;
}

}  // namespace kr
