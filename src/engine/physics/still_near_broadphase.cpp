/*
 * Answers ray and box tests in two halves: the moving tree is walked from its root each time, then
 * the still tree is read through a region of gathered leaves, or walked too when no region
 * applies. Rays and boxes share the same three regions, so either may reuse what the other
 * gathered. Small adapters turn the tree's leaves into callback calls or into a region's list.
 * Every test may rewrite the regions, the key and the shared walk stack, so tests on one
 * broadphase must run one at a time.
 */
#include "engine/physics/still_near_broadphase.h"

#include <cmath>

namespace kr {
namespace {

// Hands each leaf reached to the ray's callback, as Bullet's own ray walk does.
struct RayLeaves : btDbvt::ICollide {
    explicit RayLeaves(btBroadphaseRayCallback& ray) : ray(ray) {}
    void Process(const btDbvtNode* leaf) override {
        ray.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
    btBroadphaseRayCallback& ray;
};

// Hands each leaf reached to a box test's callback, as Bullet's own box test does.
struct BoxCallback : btDbvt::ICollide {
    explicit BoxCallback(btBroadphaseAabbCallback& box) : box(box) {}
    void Process(const btDbvtNode* leaf) override {
        box.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
    btBroadphaseAabbCallback& box;
};

// Collects the leaves a box overlaps, in the order of Bullet's walk (the last child pushed is the first
// looked at, in both walks).
struct BoxLeaves : btDbvt::ICollide {
    explicit BoxLeaves(std::vector<const btDbvtNode*>& out) : out(out) {}
    void Process(const btDbvtNode* leaf) override { out.push_back(leaf); }
    std::vector<const btDbvtNode*>& out;
};

// Touching edges count as inside. The test is negated so that a NaN coordinate fails it.
bool Inside(const btVector3& low, const btVector3& high, const btVector3& outerLow,
            const btVector3& outerHigh) {
    for (int a = 0; a < 3; ++a)
        if (!(low[a] >= outerLow[a] && high[a] <= outerHigh[a])) return false;
    return true;
}

}  // namespace

const StillNearBroadphase::Region* StillNearBroadphase::RegionFor(const btVector3& low,
                                                                  const btVector3& high) {
    const btDbvt& still = m_sets[1];
    if (!still.m_root) return nullptr;
    // Each axis is measured on its own, and exactly 40 m still passes; a NaN extent is refused.
    for (int a = 0; a < 3; ++a)
        if (!(high[a] - low[a] <= kLongest)) return nullptr;
    const TreeKey key{still.m_root, still.m_leaves, still.m_opath, m_fixedleft};
    // Regions hold bare pointers into the tree, so they must be dropped before any leaf is read
    // once the key differs.
    if (!(key == key_)) {
        key_ = key;
        for (Region& r : regions_) r.live = false;
    }
    ++rays_;
    const btVector3 inset(kInset, kInset, kInset);
    // Picks the slot to overwrite: an unused one, else the one used longest ago. All regions are
    // dropped together, so a dropped one always has an older stamp than a live one and goes first.
    Region* oldest = &regions_[0];
    for (Region& r : regions_) {
        // A ray spanning x 10 to 15 gathers 4 to 21; a later one fits if it stays within 5 to 20
        // there, and likewise on the other axes.
        if (r.live && Inside(low - inset, high + inset, r.low, r.high)) {
            r.used = rays_;
            return &r;
        }
        if (!r.live || r.used < oldest->used) oldest = &r;
    }
    const btVector3 reach(kReach, kReach, kReach);
    Region& r = *oldest;
    r.low = low - reach;
    r.high = high + reach;
    // Clearing keeps the vector's storage for the next gathering.
    r.leaves.clear();
    BoxLeaves gather(r.leaves);
    still.collideTV(still.m_root, btDbvtVolume::FromMM(r.low, r.high), gather);
    r.used = rays_;
    r.live = true;
    return &r;
}

void StillNearBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                  btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                                  const btVector3& aabbMax) {
    RayLeaves leaves(callback);
    m_sets[0].rayTestInternal(m_sets[0].m_root, rayFrom, rayTo, callback.m_rayDirectionInverse,
                              callback.m_signs, callback.m_lambda_max, aabbMin, aabbMax, stack_, leaves);
    // A ray may run backwards on any axis, so its corners are sorted per axis.
    btVector3 low = rayFrom, high = rayFrom;
    low.setMin(rayTo);
    high.setMax(rayTo);
    // The region is sized from the ray's line alone, so a swept box, which reaches further, can't
    // use it.
    bool plainRay = aabbMin.isZero() && aabbMax.isZero();
    for (int a = 0; a < 3; ++a) plainRay = plainRay && std::isfinite(callback.m_rayDirectionInverse[a]);
    const Region* region = plainRay ? RegionFor(low, high) : nullptr;
    if (!region) {
        m_sets[1].rayTestInternal(m_sets[1].m_root, rayFrom, rayTo, callback.m_rayDirectionInverse,
                                  callback.m_signs, callback.m_lambda_max, aabbMin, aabbMax, stack_, leaves);
        return;
    }
    ++regionTests_;
    // The bounds test of Bullet's walk, leaf by leaf; an ancestor's bounds hold its leaves', so a leaf that
    // passes would have been reached from the root.
    for (const btDbvtNode* leaf : region->leaves) {
        // Both box corners are zero on this path, so the leaf's bounds stay as they are.
        const btVector3 bounds[2] = {leaf->volume.Mins() - aabbMax, leaf->volume.Maxs() - aabbMin};
        btScalar tmin = 1.f;
        if (btRayAabb2(rayFrom, callback.m_rayDirectionInverse, callback.m_signs, bounds, tmin, 0.f,
                       callback.m_lambda_max))
            leaves.Process(leaf);
    }
}

void StillNearBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                   btBroadphaseAabbCallback& callback) {
    BoxCallback leaves(callback);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    m_sets[0].collideTV(m_sets[0].m_root, bounds, leaves);
    const Region* region = RegionFor(aabbMin, aabbMax);
    if (!region) {
        m_sets[1].collideTV(m_sets[1].m_root, bounds, leaves);
        return;
    }
    ++regionTests_;
    // The region is wider than the box: a box at x 0 to 2 may gather a leaf at 5 to 7, which must
    // be skipped here.
    for (const btDbvtNode* leaf : region->leaves)
        if (Intersect(leaf->volume, bounds)) leaves.Process(leaf);
}

}  // namespace kr
