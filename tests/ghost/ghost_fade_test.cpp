// The ghost of the best run: drawn as the van's own shape, faint and tinted, and kept out of the way:
// faded out near the camera, over the van or the marker, and while a stop holds the van.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/GameManager.h"
#include "engine/physics/physics_fixture.h"
#include "ghost/GhostFade.h"
#include "platform/render.h"
#include "scenes/city/van.h"

namespace kr::testing {
namespace {

// Walks the tree with an explicit stack, root included. Each object is popped before its children
// are pushed, so the last child comes out first; callers must not rely on the order.
std::vector<MeshRenderer*> Renderers(GameObject& root) {
    std::vector<MeshRenderer*> out;
    std::vector<GameObject*> open{&root};
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        if (auto* r = o->GetComponent<MeshRenderer>()) out.push_back(r);
        open.insert(open.end(), o->children().begin(), o->children().end());
    }
    return out;
}

// A set, so parts that share a name count once: comparing two results compares which names occur,
// not how many parts there are.
std::set<std::string> PartNames(GameObject& root) {
    std::set<std::string> names;
    for (MeshRenderer* r : Renderers(root)) names.insert(r->gameObject().name());
    return names;
}

// The dog's parts are taken out of the van's names before the comparison, so the ghost must have
// every other part of the van and no dog. Erasing a name that is not there does nothing.
TEST(GhostVan, IsTheVansOwnShapeFaintlyTinted) {
    Trace trace;
    Log log{trace};
    Engine engine{{}, log, trace};
    PoliceVan van = BuildPoliceVan(engine);
    GameObject& ghost = BuildGhostVan(engine);
    std::set<std::string> vanParts = PartNames(*van.van);
    for (const char* dog : {"Haunch", "Chest", "Saddle", "SeatedHead", "Ear"}) vanParts.erase(dog);
    EXPECT_EQ(PartNames(ghost), vanParts);
    for (MeshRenderer* r : Renderers(ghost)) {
        EXPECT_TRUE(r->transparent) << r->gameObject().name();
        EXPECT_LE(r->material().color.a, 0.4f) << r->gameObject().name();
        EXPECT_GT(r->material().color.b, 0.5f) << r->gameObject().name() << ": tinted blue";
    }
}

// The van stands at the origin with the camera 9 m behind it and the marker 200 m ahead, which
// leaves a long clear stretch where the ghost is near none of them.
class GhostFadeTest : public PhysicsTest {
protected:
    GhostFadeTest() {
        GameManager::Instance().arrowFollow = false;
        Ground();
        van = BuildPoliceVan(engine, {0, 1.2f, 0}, 0);
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>();
        camera.transform().SetLocalPosition({0, 4, -9});
        marker.transform().SetLocalPosition({0, 0, 200});
        ghost.SetActive(true);
        Frames(30);
    }
    // The 40 frames give a fade time to run to its end, so tests can compare with exactly 0 or 1.
    void GhostAt(Vec3 p) {
        ghost.transform().SetLocalPosition(p);
        Frames(40);
    }
    // The strongest alpha among the visible renderers. Hidden ones are skipped, so 0 means that
    // each part is either switched off or fully transparent.
    float DrawnAlpha() {
        float most = 0;
        for (MeshRenderer* r : Renderers(ghost))
            if (r->visible) most = std::max(most, r->material().color.a);
        return most;
    }

    // Camera, marker, ghost and fade are created in this order before the constructor's body runs,
    // and fade is added to ghost, so it must stay declared after it. The van is filled in later,
    // once the ground exists.
    PoliceVan van;
    GameObject& camera = engine.CreateObject("Main Camera");
    GameObject& marker = engine.CreateObject("DeliveryPoint");
    GameObject& ghost = BuildGhostVan(engine);
    GhostFade& fade = ghost.AddComponent<GhostFade>();
};

TEST_F(GhostFadeTest, ShowsFaintlyOutOfTheWayAndFadesWhereItWouldCoverSomething) {
    GhostAt({4, 1.2f, 30});  // ahead, clear of everything
    EXPECT_FLOAT_EQ(fade.shown(), 1);
    EXPECT_GT(DrawnAlpha(), 0.2f);
    EXPECT_LE(DrawnAlpha(), 0.4f);
    struct Case {
        const char* what;
        Vec3 at;
    };
    // Each place is close to just one thing: about 3.2 m from the camera, 1.6 m from the van, 3.2
    // m from the marker.
    for (const Case& c : {Case{"at the camera", {0, 3, -6}}, Case{"over the van", {0.5f, 1.2f, 1.5f}},
                          Case{"on the marker", {0, 1.2f, 197}}}) {
        // Back to the clear place first, so that a 0 comes from this case and is not left over
        // from the one before.
        GhostAt({4, 1.2f, 30});
        GhostAt(c.at);
        EXPECT_FLOAT_EQ(fade.shown(), 0) << c.what;
        EXPECT_FLOAT_EQ(DrawnAlpha(), 0) << c.what;
    }
}

// A kinematic body is how the fade sees a stop. The ghost itself stays in the clear place, so
// nothing else can account for the fade.
TEST_F(GhostFadeTest, FadesWhileAStopHoldsTheVanAndComesBackAfter) {
    GhostAt({4, 1.2f, 30});
    van.body->SetKinematic(true);
    Frames(20);
    EXPECT_FLOAT_EQ(fade.shown(), 0);
    van.body->SetKinematic(false);
    Frames(40);
    EXPECT_FLOAT_EQ(fade.shown(), 1);
}

// Calls the rule alone, without a scene. Only the first distance varies: 7.9 gives 0, 10 is
// already above 0 and 14 gives the full 1. The last call shows that a held van gives 0 even at 40.
TEST(GhostFadeRule, FadesWithinEightMetresOfTheCamera) {
    GhostFade fade;
    EXPECT_FLOAT_EQ(fade.Wanted(7.9f, 50, 50, false), 0);
    EXPECT_GT(fade.Wanted(10, 50, 50, false), 0);
    EXPECT_FLOAT_EQ(fade.Wanted(14, 50, 50, false), 1);
    EXPECT_FLOAT_EQ(fade.Wanted(40, 50, 50, true), 0);
}

}  // namespace
}  // namespace kr::testing
