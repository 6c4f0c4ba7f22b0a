// The broadphase's ray test against Bullet's own walk of the same trees: every ray must reach the same
// proxies in the same order, whether it is answered from a gathered region or not.
#include "engine/physics/still_near_broadphase.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace kr {
namespace {

// Records the proxies a ray reaches, with the direction terms Bullet's world ray test gives the walk.
struct Reached : btBroadphaseRayCallback {
    Reached(const btVector3& from, const btVector3& to) {
        btVector3 dir = (to - from).normalized();
        for (int a = 0; a < 3; ++a) {
            m_rayDirectionInverse[a] = dir[a] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[a];
            m_signs[a] = m_rayDirectionInverse[a] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        proxies.push_back(proxy);
        return true;
    }
    std::vector<const btBroadphaseProxy*> proxies;
};

// Records the proxies a box test reaches.
struct Overlapping : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        proxies.push_back(proxy);
        return true;
    }
    std::vector<const btBroadphaseProxy*> proxies;
};

// A city of boxes on a whole-metre grid (so rays on the grid run along their faces and meet their edges
// exactly), long roads across it, and a few moving bodies, stepped until the still boxes have settled in
// the broadphase's tree of still proxies.
class StillNearBroadphaseTest : public ::testing::Test {
protected:
    StillNearBroadphaseTest() {
        world.setForceUpdateAllAabbs(false);  // as the game's world: the still boxes are left alone
        std::mt19937 random(7);
        std::uniform_int_distribution<int> at(-60, 60), size(1, 6);
        for (int i = 0; i < 400; ++i)
            AddBox({float(at(random)), float(size(random)) / 2, float(at(random))},
                   {float(size(random)), float(size(random)), float(size(random))}, true);
        for (int i = -60; i <= 60; i += 20) {
            AddBox({float(i), -0.5f, 0}, {8, 1, 200}, true);
            AddBox({0, -0.5f, float(i)}, {200, 1, 8}, true);
        }
        for (int i = 0; i < 8; ++i) movers.push_back(AddBox({float(i * 10 - 40), 1, 3}, {2, 2, 4}, false));
        Settle();
    }
    btCollisionObject* AddBox(btVector3 centre, btVector3 size, bool still) {
        shapes.push_back(std::make_unique<btBoxShape>(size / 2));
        objects.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject* o = objects.back().get();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        if (still) o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setActivationState(still ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        world.addCollisionObject(o);
        return o;
    }
    // Steps until the still tree is left as it is (the broadphase reorders it for a while after it grew).
    void Settle() {
        for (int i = 0; i < 1000 && (i < 10 || broadphase.m_fixedleft != 0); ++i) Step();
        ASSERT_EQ(broadphase.m_fixedleft, 0);
        ASSERT_GT(broadphase.m_sets[1].m_leaves, 400);
    }
    void Step() {
        for (btCollisionObject* o : movers) {
            btTransform t = o->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(0, 0, 0.25f));
            o->setWorldTransform(t);
        }
        world.performDiscreteCollisionDetection();
    }
    // The ray's proxies from this broadphase and from Bullet's own walk of the same trees.
    void ExpectSameReach(const btVector3& from, const btVector3& to) {
        Reached ours(from, to), bullets(from, to);
        broadphase.rayTest(from, to, ours);
        broadphase.btDbvtBroadphase::rayTest(from, to, bullets);
        EXPECT_EQ(ours.proxies, bullets.proxies) << "from " << from.x() << " " << from.y() << " " << from.z()
                                                 << " to " << to.x() << " " << to.y() << " " << to.z();
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    StillNearBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btCollisionObject*> movers;
};

// A camera following a van through the city: short rays from behind and above to points on the van, and
// rays down to the ground under it, most of them answered from regions gathered on the way.
TEST_F(StillNearBroadphaseTest, FollowingRaysReachWhatBulletsWalkReaches) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> jitter(-1, 1);
    for (int frame = 0; frame < 600; ++frame) {
        const float s = frame * 0.2f;
        const btVector3 van(-55 + s, 0.6f, 20 * std::sin(s * 0.05f));
        const btVector3 eye = van + btVector3(-6 + jitter(random), 3 + jitter(random), jitter(random));
        for (float along : {-2.4f, 0.0f, 2.4f}) ExpectSameReach(eye, van + btVector3(along, 0, 0));
        ExpectSameReach(van, van - btVector3(0, 1.5f, 0));
        if (frame % 50 == 0) Step();
    }
    EXPECT_GT(broadphase.regionTests(), 2000u);
}

// Rays on the whole-metre grid run along faces and through edges and corners exactly, straight along an
// axis (no finite inverse on the others) or diagonally; Bullet's bounds test decides those ties, the same
// way in both walks.
TEST_F(StillNearBroadphaseTest, RaysAlongFacesAndEdgesReachTheSame) {
    const btVector3 steps[] = {{1, 0, 0}, {0, 0, -1},   {0, 1, 0}, {1, 1, 0},
                               {1, 0, 1}, {-1, -1, -1}, {3, 0, 2}};
    for (int x = -20; x <= 20; x += 3)
        for (int z = -20; z <= 20; z += 4)
            for (const btVector3& step : steps)
                for (float y : {0.0f, 0.5f, 1.0f, 3.0f}) {
                    const btVector3 from(float(x), y, float(z));
                    ExpectSameReach(from, from + step * 4);
                }
    EXPECT_GT(broadphase.regionTests(), 1000u);
}

// A still box moved or taken away changes the still tree: the regions gathered before are dropped, and
// the rays after reach the box at its new place and no longer where it was.
TEST_F(StillNearBroadphaseTest, ChangedStillTreeDropsTheRegions) {
    btCollisionObject* box = AddBox({5, 1, 5}, {2, 2, 2}, true);
    Settle();
    const btVector3 eye(0, 1, 5), ahead(10, 1, 5);
    ExpectSameReach(eye, ahead);
    Reached before(eye, ahead);
    broadphase.rayTest(eye, ahead, before);
    EXPECT_NE(std::find(before.proxies.begin(), before.proxies.end(), box->getBroadphaseHandle()),
              before.proxies.end());

    box->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(5, 1, 9)));
    world.updateSingleAabb(box);
    Reached moved(eye, ahead);
    broadphase.rayTest(eye, ahead, moved);
    EXPECT_EQ(std::find(moved.proxies.begin(), moved.proxies.end(), box->getBroadphaseHandle()),
              moved.proxies.end());
    ExpectSameReach(eye, ahead);
    ExpectSameReach(btVector3(0, 1, 9), btVector3(10, 1, 9));
    // The moved box joins the still tree again a few steps later, which the broadphase then reorders a
    // little each step: every step's rays see the tree as it is then.
    for (int i = 0; i < 40; ++i) {
        Step();
        for (int x = -30; x <= 30; x += 5)
            for (int z = -30; z <= 30; z += 5) {
                const btVector3 from(float(x), 1, float(z) + 0.5f);
                ExpectSameReach(from, from + btVector3(6, 0.5f, 2));
                ExpectSameReach(from, from - btVector3(0, 2, 0));
            }
    }
    EXPECT_GT(broadphase.m_fixedleft, 0) << "still reordering";
    Settle();
    ExpectSameReach(btVector3(0, 1, 9), btVector3(10, 1, 9));

    world.removeCollisionObject(box);
    ExpectSameReach(btVector3(0, 1, 9), btVector3(10, 1, 9));
    Settle();
    ExpectSameReach(btVector3(0, 1, 9), btVector3(10, 1, 9));
}

// The broadphase reorders its still tree a little at a time: a ray through a row of touching boxes meets
// them in the new order straight after each reordering.
TEST_F(StillNearBroadphaseTest, ReorderedStillTreeIsWalkedInItsNewOrder) {
    const btVector3 from(70.5f, 20.5f, 70.5f), to(79.5f, 20.5f, 70.5f);
    for (int i = 0; i < 9; ++i) AddBox({71.0f + float(i), 20.5f, 70.5f}, {1, 1, 1}, true);
    Settle();
    int changes = 0;
    Reached first(from, to);
    broadphase.btDbvtBroadphase::rayTest(from, to, first);
    std::vector<const btBroadphaseProxy*> last = first.proxies;
    for (int pass = 0; pass < 400 && changes < 3; ++pass) {
        ExpectSameReach(from, to);
        broadphase.m_sets[1].optimizeIncremental(1);
        Reached now(from, to);
        broadphase.btDbvtBroadphase::rayTest(from, to, now);
        if (now.proxies != last) ++changes;
        last = now.proxies;
    }
    EXPECT_GT(changes, 0) << "the reordering never changed the order along the ray";
}

// Boxes moving through the city (a volume carried by a van), some with faces on the grid that touch the
// city's boxes exactly, reach the same proxies in the same order as Bullet's own box test.
TEST_F(StillNearBroadphaseTest, BoxTestsReachWhatBulletsTestReaches) {
    for (int frame = 0; frame < 400; ++frame) {
        const float s = frame * 0.25f;
        const btVector3 centre(-50 + s, 1.5f, float(frame % 7) - 3);
        for (const btVector3& half :
             {btVector3(1, 0.5f, 2.5f), btVector3(1, 1, 1), btVector3(0.5f, 3, 0.5f)}) {
            const btVector3 low = frame % 2 ? centre - half : btVector3(std::floor(centre.x()), 0, 0) - half;
            Overlapping ours, bullets;
            broadphase.aabbTest(low, low + half * 2, ours);
            broadphase.btDbvtBroadphase::aabbTest(low, low + half * 2, bullets);
            EXPECT_EQ(ours.proxies, bullets.proxies) << "frame " << frame;
        }
        if (frame % 40 == 0) Step();
    }
    EXPECT_GT(broadphase.regionTests(), 1000u);
}

// Long rays and swept shapes go through Bullet's own walk, and reach the same.
TEST_F(StillNearBroadphaseTest, LongRaysAndSweepsUseBulletsWalk) {
    const uint64_t before = broadphase.regionTests();
    ExpectSameReach(btVector3(-50, 2, -50), btVector3(50, 1, 40));
    Reached ours({0, 1, 0}, {3, 1, 0}), bullets({0, 1, 0}, {3, 1, 0});
    const btVector3 low(-0.5f, -0.5f, -0.5f), high(0.5f, 0.5f, 0.5f);
    broadphase.rayTest({0, 1, 0}, {3, 1, 0}, ours, low, high);
    broadphase.btDbvtBroadphase::rayTest({0, 1, 0}, {3, 1, 0}, bullets, low, high);
    EXPECT_EQ(ours.proxies, bullets.proxies);
    EXPECT_EQ(broadphase.regionTests(), before);
}

}  // namespace
}  // namespace kr
