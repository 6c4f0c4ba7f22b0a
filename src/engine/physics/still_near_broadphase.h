#pragma once
// Bullet's tree broadphase, with ray and box tests that look at the still city's tree only where they can
// reach.
//
// Bullet walks a ray down both of its trees from the root: the moving proxies' and the still ones' (the
// city's colliders, moved there once they stood still a while). The still tree holds hundreds of boxes,
// many of them long roads whose bounds overlap everywhere, so most of a short ray's cost is that walk.
// Here the still leaves within a few metres of a ray are gathered once, in the order Bullet's walk meets
// them, and later rays that lie well inside the same region test only those leaves, with Bullet's own
// bounds test. A leaf outside the region lies a metre or more beyond the ray, which that test can never
// pass, so every ray reaches the same proxies in the same order as Bullet's own walk. The regions are
// dropped as soon as the still tree changes in any way; a ray that is long, swept (a shape cast), or whose
// direction has no finite inverse goes through Bullet's own walk. A box test (what a volume overlaps) is
// answered the same way, with Bullet's own overlap test of each gathered leaf.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace kr {

class StillNearBroadphase : public btDbvtBroadphase {
public:
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    // How many rays and box tests so far were answered from a gathered region, not by Bullet's own walk.
    uint64_t regionTests() const { return regionTests_; }

    // Metres around the first ray of a region that the region gathers.
    static constexpr float kReach = 6;
    // Metres a later ray must stay inside its region's edge to use it.
    static constexpr float kInset = 1;
    // The largest extent (metres, on each axis) of a ray that is given a region.
    static constexpr float kLongest = 40;

private:
    // What identifies the still tree's shape. A leaf leaves it only when its proxy is moved or destroyed
    // (fewer leaves); leaves join it only in the broadphase's step, which then sets `m_fixedleft` to the
    // count of leaves and, while that is above zero, reorders the tree a little each step (the path moves
    // on and `m_fixedleft` falls). So any change to the tree changes one of these.
    struct TreeKey {
        const btDbvtNode* root = nullptr;
        int leaves = -1;
        unsigned path = 0;
        int fixedLeft = -1;
        bool operator==(const TreeKey&) const = default;
    };
    struct Region {
        btVector3 low, high;
        std::vector<const btDbvtNode*> leaves;  // in the order Bullet's walk of the still tree meets them
        uint64_t used = 0;
        bool live = false;
    };
    // The region that holds the box from `low` to `high`, gathered now if none does; null when the test
    // goes through Bullet's own walk.
    const Region* RegionFor(const btVector3& low, const btVector3& high);

    Region regions_[3];
    TreeKey key_;
    uint64_t rays_ = 0;
    uint64_t regionTests_ = 0;
    btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace kr
