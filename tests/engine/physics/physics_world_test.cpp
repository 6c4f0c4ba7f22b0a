#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "engine/physics/physics_fixture.h"

namespace kr::testing {

// The probe's header is shared, so its registration and Describe body belong in a single source
// file; a second copy would clash at link time. Both sit outside the unnamed namespace because a
// member must be defined in a namespace that encloses its class.
KR_REGISTER(ContactProbe)
void ContactProbe::Describe(TypeBuilder<ContactProbe>&) {}

namespace {

TEST_F(PhysicsTest, BodyComesToRestOnStaticCollider) {
    Ground();
    GameObject& ball = Ball("Ball", {0, 5, 0});
    Seconds(3);
    // The ground's top is at 0 and the radius is 0.5, so the centre settles at 0.5, give or take
    // the solver's small overlap.
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(ball.GetComponent<Rigidbody>()->velocity().Length(), 0.05f);
}

TEST_F(PhysicsTest, HeldBodyStaysUntilReleased) {
    Ground();
    GameObject& ball = Ball("Ball", {0, 5, 0});
    auto& body = *ball.GetComponent<Rigidbody>();
    body.SetKinematic(true);
    Seconds(1);
    // A held body takes no gravity at all, so the height is still the starting 5 and the velocity
    // is exactly zero.
    EXPECT_FLOAT_EQ(ball.transform().position().y, 5);
    EXPECT_EQ(body.velocity().Length(), 0);
    body.SetKinematic(false);
    Seconds(0.5);
    EXPECT_LT(ball.transform().position().y, 4.0f);
}

TEST_F(PhysicsTest, NoStepsAtTimeScaleZero) {
    Ground();
    GameObject& ball = Ball("Ball", {0, 5, 0});
    // Lets the ball pick up speed first, so the freeze is tested on a moving body and not on one
    // at rest.
    Seconds(0.2);
    engine.SetTimeScale(0);
    Vec3 frozen = ball.transform().position();
    Seconds(2);
    EXPECT_EQ(ball.transform().position(), frozen);
    engine.SetTimeScale(1);
    Seconds(0.2);
    EXPECT_LT(ball.transform().position().y, frozen.y);
}

// A body teleported into a static volume enters it once, stays without repeats, and leaves once; both
// objects hear of it, each naming the other.
TEST_F(PhysicsTest, TriggerEnterAndExitOncePerVisit) {
    // The zone spans -5 to 5 in x and z and 0 to 4 in y, so a ball at x = 50 starts well outside
    // it.
    GameObject& zone = Volume("Zone", {0, 2, 0}, {10, 4, 10});
    auto& zoneProbe = zone.AddComponent<ContactProbe>();
    GameObject& ball = Ball("Ball", {50, 2, 0});
    auto& ballProbe = ball.AddComponent<ContactProbe>();
    ball.GetComponent<Rigidbody>()->SetKinematic(true);  // floats where it is put
    Seconds(0.2);
    EXPECT_TRUE(zoneProbe.seen.empty());
    ball.GetComponent<Rigidbody>()->MovePosition({0, 2, 0});
    // Sixty frames inside the volume must still give one enter.
    Seconds(1);
    EXPECT_EQ(zoneProbe.seen, (std::vector<std::string>{"enter Ball"}));
    EXPECT_EQ(ballProbe.seen, (std::vector<std::string>{"enter Zone"}));
    // The way in used the body's MovePosition; the way out writes the transform, so both kinds of
    // move must update the overlaps.
    ball.transform().SetPosition({0, 2, 30});
    Seconds(0.2);
    EXPECT_EQ(zoneProbe.seen, (std::vector<std::string>{"enter Ball", "exit Ball"}));
    EXPECT_EQ(ballProbe.seen, (std::vector<std::string>{"enter Zone", "exit Zone"}));
}

// Notices come after the step that found them, in the same frame, with the entering collider's
// physics material.
TEST_F(PhysicsTest, TriggerReportsMaterialOnTheNextStep) {
    GameObject& zone = Volume("Zone", {0, 2, 0}, {10, 4, 10});
    auto& probe = zone.AddComponent<ContactProbe>();
    GameObject& van = engine.CreateObject("Van");
    van.transform().SetLocalPosition({0, 2, 0});
    ColliderDef d;
    d.material = "Player";
    van.AddComponent<Collider>(d);
    RigidbodyDef held;
    held.isKinematic = true;
    van.AddComponent<Rigidbody>(held);
    GameObject& crate = Ball("Crate", {2, 2, 0});
    crate.GetComponent<Rigidbody>()->SetKinematic(true);
    // Both bodies start inside the zone, so a single frame has to find the overlaps and deliver
    // the notices. The expected order is van, then crate, which is also the order they were
    // created in.
    Frames(1);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"enter Van", "enter Crate"}));
    // The crate sets no material and reports an empty string, which still takes a slot in the
    // list.
    EXPECT_EQ(probe.materials, (std::vector<std::string>{"Player", ""}));
}

// A volume carried by a body, reaching all round the body's own box, never notices that box, but does
// notice a wall it is moved into and a body that comes into it.
TEST_F(PhysicsTest, CarriedVolumeNoticesAllButItsOwnBody) {
    GameObject& crate = engine.CreateObject("Crate");
    crate.transform().SetLocalPosition({0, 2, 0});
    ColliderDef box;
    box.size = {2, 2, 2};
    crate.AddComponent<Collider>(box);
    RigidbodyDef held;
    held.isKinematic = true;
    crate.AddComponent<Rigidbody>(held);
    GameObject& sensor = Volume("Sensor", {0, 0, 0}, {3, 3, 3});
    sensor.SetParent(&crate);
    auto& probe = sensor.AddComponent<ContactProbe>();
    GameObject& wall = engine.CreateObject("Wall");
    wall.transform().SetLocalPosition({10, 2, 0});
    ColliderDef slab;
    slab.size = {1, 4, 10};
    wall.AddComponent<Collider>(slab);
    GameObject& ball = Ball("Ball", {0, 2, -20});
    ball.GetComponent<Rigidbody>()->SetKinematic(true);
    Seconds(0.2);
    EXPECT_TRUE(probe.seen.empty()) << "its own body";
    crate.transform().SetPosition({8.5f, 2, 0});
    Seconds(0.2);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"enter Wall"}));
    ball.transform().SetPosition({8.5f, 2, 1});
    Seconds(0.2);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"enter Wall", "enter Ball"}));
}

// A ball resting over a still volume's corner is not heard of again while nothing moves, and leaves as soon
// as anything that decides the overlap changes: the ball's shape (both poses kept), the volume's place, the
// ball's place. Each change keeps the two within each other's bounds, so only testing the overlap itself
// again tells that they no longer meet.
TEST_F(PhysicsTest, RestingBallLeavesWhenItsShapeOrEitherPlaceChanges) {
    struct Case {
        const char* what;
        std::function<void(GameObject& zone, GameObject& ball)> change;
    };
    const Case cases[] = {
        {"the body's shape",
         [](GameObject&, GameObject& ball) {
             auto* c = ball.GetComponent<Collider>();
             c->radius = 0.35f;
             c->Refresh();
         }},
        {"the volume's place",
         [](GameObject& zone, GameObject&) {
             zone.transform().SetPosition({-0.1f, 2, -0.1f});
         }},
        {"the body's place",
         [](GameObject&, GameObject& ball) {
             ball.transform().SetPosition({5.4f, 2, 5.4f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& zone = Volume("Zone", {0, 2, 0}, {10, 4, 10});
        auto& probe = zone.AddComponent<ContactProbe>();
        GameObject& ball = Ball("Ball", {5.3f, 2, 5.3f});
        ball.GetComponent<Rigidbody>()->SetKinematic(true);
        Seconds(0.5);
        EXPECT_EQ(probe.seen, (std::vector<std::string>{"enter Ball"}));
        c.change(zone, ball);
        Seconds(0.2);
        EXPECT_EQ(probe.seen, (std::vector<std::string>{"enter Ball", "exit Ball"}));
        engine.Destroy(zone);
        engine.Destroy(ball);
        Frames(1);
    }
}

// Bodies entering a still volume in the same step are heard of in the order Bullet's test of the volume
// against the whole world gives (the order of its broadphase tree), which the volume tested body by body
// keeps.
TEST_F(PhysicsTest, BodiesEnteringTogetherComeInOneOrder) {
    GameObject& zone = Volume("Zone", {0, 2, 0}, {20, 4, 20});
    auto& probe = zone.AddComponent<ContactProbe>();
    std::vector<GameObject*> balls;
    for (int i = 0; i < 8; ++i) {
        balls.push_back(&Ball("Ball" + std::to_string(i), {100.0f + 3 * i, 2, 40}));
        balls.back()->GetComponent<Rigidbody>()->SetKinematic(true);
    }
    Seconds(0.2);
    for (int i = 0; i < 8; ++i) balls[size_t(i)]->transform().SetPosition({-8.0f + 2 * i, 2, float(i % 3)});
    Seconds(0.2);
    std::string order;
    for (const std::string& s : probe.seen) order += s + ";";
    EXPECT_EQ(
        order,
        "enter Ball7;enter Ball6;enter Ball5;enter Ball4;enter Ball3;enter Ball2;enter Ball0;enter Ball1;");
}

// Still things do not notice each other: a static volume over a static floor says nothing.
TEST_F(PhysicsTest, StaticVolumeIgnoresStaticColliders) {
    Ground();
    // The zone reaches from y = -2 to 2 and so cuts through the ground's top at 0; neither object
    // has a Rigidbody.
    GameObject& zone = Volume("Zone", {0, 0, 0}, {10, 4, 10});
    auto& probe = zone.AddComponent<ContactProbe>();
    Seconds(0.5);
    EXPECT_TRUE(probe.seen.empty());
}

TEST_F(PhysicsTest, HiddenColliderLeavesWithoutExitAndEntersAgain) {
    GameObject& zone = Volume("Zone", {0, 2, 0}, {10, 4, 10});
    auto& probe = zone.AddComponent<ContactProbe>();
    GameObject& ball = Ball("Ball", {0, 2, 0});
    ball.GetComponent<Rigidbody>()->SetKinematic(true);
    Seconds(0.2);
    // Switching the zone off forgets the overlap without an exit notice. Switching it on again
    // finds the ball as new, which is why the list holds two enters in a row.
    zone.SetActive(false);
    Seconds(0.2);
    zone.SetActive(true);
    Seconds(0.2);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"enter Ball", "enter Ball"}));
}

TEST_F(PhysicsTest, CollisionEnterOnceWhenBodyLands) {
    auto& groundProbe = Ground("Floor").AddComponent<ContactProbe>();
    GameObject& ball = Ball("Ball", {0, 3, 0});
    auto& ballProbe = ball.AddComponent<ContactProbe>();
    Seconds(3);
    // The ball lies on the floor for the rest of the 3 s, and that lasting contact adds no further
    // hits.
    EXPECT_EQ(ballProbe.seen, (std::vector<std::string>{"hit Floor"}));
    EXPECT_EQ(groundProbe.seen, (std::vector<std::string>{"hit Ball"}));
}

TEST_F(PhysicsTest, RaycastHitsSolidCollidersOnly) {
    Ground();
    Volume("Zone", {0, 2, 0}, {10, 4, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(engine, {0, 10, 0}, {0, -1, 0}, 50, &hit));
    // The ray passes through the zone, whose top is at y = 4, before it reaches the ground. Had
    // the trigger counted, the distance would be 6 instead of 10.
    EXPECT_EQ(hit.collider->gameObject().name(), "Terrain");
    EXPECT_NEAR(hit.point.y, 0, 1e-3);
    EXPECT_NEAR(hit.distance, 10, 1e-3);
    EXPECT_FALSE(Physics::Raycast(engine, {0, 10, 0}, {0, 1, 0}, 50, &hit));
    // A zero direction is reported as a miss.
    EXPECT_FALSE(Physics::Raycast(engine, {0, 10, 0}, {0, 0, 0}, 50, &hit));
}

// The ray stops at the nearest box whatever order the world offers them in, and a box it passes only
// within the bounds of (a corner turned away from it) is not met.
TEST_F(PhysicsTest, RaycastMeetsTheNearestBoxAndPassesTheCornerOfATurnedOne) {
    Ground();
    auto box = [&](const char* name, Vec3 at, Vec3 size, float turn) {
        GameObject& o = engine.CreateObject(name);
        o.transform().SetLocalPosition(at);
        o.transform().SetLocalEulerAngles({0, turn, 0});
        ColliderDef d;
        d.size = size;
        o.AddComponent<Collider>(d);
    };
    box("Low", {0, 1, 0}, {4, 0.2f, 4}, 0);
    box("High", {0, 3, 0}, {4, 0.2f, 4}, 0);
    box("Middle", {0, 2, 0}, {4, 0.2f, 4}, 0);
    box("Turned", {20, 1, 0}, {2, 2, 2}, 45);  // its bounds reach 1.41 m out along x, its corners 1 m along z
    Frames(1);
    const struct {
        Vec3 from;
        const char* hit;
        float y;
    } rays[] = {{{0, 10, 0}, "High", 3.1f},
                {{0, 2.5f, 0}, "Middle", 2.1f},
                {{20, 10, 0}, "Turned", 2},
                {{21.2f, 10, 1.2f}, "Terrain", 0}};
    for (const auto& r : rays) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(engine, r.from, {0, -1, 0}, 20, &hit)) << r.hit;
        EXPECT_EQ(hit.collider->gameObject().name(), r.hit);
        EXPECT_NEAR(hit.point.y, r.y, 1e-3) << r.hit;
    }
}

// The still world's ray passes a body standing over the ground (a car behind the van) and meets the
// ground under it.
TEST_F(PhysicsTest, RaycastStillPassesBodies) {
    Ground();
    GameObject& ball = Ball("Ball", {0, 1, 0});
    ball.GetComponent<Rigidbody>()->SetKinematic(true);
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(engine, {0, 10, 0}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ball");
    ASSERT_TRUE(Physics::RaycastStill(engine, {0, 10, 0}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Terrain");
    EXPECT_NEAR(hit.point.y, 0, 1e-3);
}

// A body that game code moves goes there and keeps falling from there.
TEST_F(PhysicsTest, TransformWriteMovesTheBody) {
    Ground();
    GameObject& ball = Ball("Ball", {0, 0.5f, 0});
    Seconds(0.5);
    ball.transform().SetPosition({20, 10, 0});
    // One frame is enough for the body to take over the new position; a body that ignored the
    // write would pull the transform back to x = 0.
    Frames(1);
    EXPECT_NEAR(ball.transform().position().x, 20, 1e-3);
    Seconds(3);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
}

// The world keeps a static collider or a trigger volume where it was until its transform changes: a
// move of the object itself, of an ancestor, or a new parent must all reach the world by the next step.
TEST_F(PhysicsTest, StaticCollidersAndVolumesFollowEveryKindOfMove) {
    struct Case {
        const char* what;
        void (*move)(GameObject& wall, GameObject& holder, GameObject& elsewhere);
    };
    const Case cases[] = {
        {"the object",
         [](GameObject& wall, GameObject&, GameObject&) {
             wall.transform().SetLocalPosition({40, 0, 0});
         }},
        {"its parent",
         [](GameObject&, GameObject& holder, GameObject&) {
             holder.transform().SetPosition({40, 0, 0});
         }},
        {"its parent turned",
         [](GameObject&, GameObject& holder, GameObject&) {
             holder.transform().SetLocalEulerAngles({0, 90, 0});
         }},
        {"a new parent",
         [](GameObject& wall, GameObject&, GameObject& elsewhere) { wall.SetParent(&elsewhere); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& holder = engine.CreateObject("Holder");
        GameObject& elsewhere = engine.CreateObject("Elsewhere");
        elsewhere.transform().SetLocalPosition({40, 0, 0});
        GameObject& wall = engine.CreateObject("Wall", &holder);
        wall.transform().SetLocalPosition({0, 0, 0});
        if (std::string(c.what) == "its parent turned") wall.transform().SetLocalPosition({0, 0, 40});
        ColliderDef box;
        box.size = {2, 2, 2};
        wall.AddComponent<Collider>(box);
        GameObject& zone = engine.CreateObject("Zone", &wall);
        box.isTrigger = true;
        zone.AddComponent<Collider>(box);
        auto& probe = zone.AddComponent<ContactProbe>();
        GameObject& ball = Ball("Ball", {40, 0, 0}, 0.3f);
        ball.GetComponent<Rigidbody>()->SetKinematic(true);
        Frames(2);
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast(engine, {40.6f, 10, 0}, {0, -1, 0}, 20, &hit) &&
                     hit.collider->gameObject().name() == "Wall");
        EXPECT_EQ(probe.Count("enter Ball"), 0);

        c.move(wall, holder, elsewhere);
        Frames(1);
        ASSERT_TRUE(Physics::Raycast(engine, {40.6f, 10, 0}, {0, -1, 0}, 20, &hit));
        EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
        EXPECT_NEAR(hit.point.y, 1, 1e-3);
        EXPECT_EQ(probe.Count("enter Ball"), 1);
        engine.Destroy(holder);
        engine.Destroy(elsewhere);
        engine.Destroy(ball);
        Frames(1);
    }
}

// Static colliders come and go in any order; each one left keeps following its own transform, and one
// that went is no longer met.
TEST_F(PhysicsTest, StaticCollidersLeftAfterOthersGoStillFollowTheirMoves) {
    std::vector<GameObject*> walls;
    for (int i = 0; i < 4; ++i) {
        GameObject& wall = engine.CreateObject("Wall" + std::to_string(i));
        wall.transform().SetLocalPosition({i * 10.0f, 0, 0});
        ColliderDef box;
        box.size = {2, 2, 2};
        wall.AddComponent<Collider>(box);
        walls.push_back(&wall);
    }
    Frames(1);
    engine.Destroy(*walls[0]);
    engine.Destroy(*walls[2]);
    Frames(1);
    // The two survivors move in the reverse of their creation order and to different places, so a
    // mix-up between them would show as a wrong name.
    walls[3]->transform().SetLocalPosition({0, 0, 50});
    walls[1]->transform().SetLocalPosition({0, 0, 70});
    Frames(1);
    const struct {
        Vec3 from;
        // The first two places belonged to destroyed walls, the next two were left by the moved
        // ones, and the last two are where those went.
        const char* hit;  // null: nothing there any more
    } probes[] = {{{0, 10, 0}, nullptr},  {{20, 10, 0}, nullptr}, {{30, 10, 0}, nullptr},
                  {{10, 10, 0}, nullptr}, {{0, 10, 50}, "Wall3"}, {{0, 10, 70}, "Wall1"}};
    for (const auto& p : probes) {
        RaycastHit hit;
        const bool met = Physics::Raycast(engine, p.from, {0, -1, 0}, 20, &hit);
        EXPECT_EQ(met, p.hit != nullptr) << p.from.x << "," << p.from.z;
        // The hit is read only after a match, since a miss gives no collider to look at.
        if (met && p.hit) {
            EXPECT_EQ(hit.collider->gameObject().name(), p.hit);
        }
    }
}

// A body held at a place and let go falls from where its transform says, not from a stale pose.
// A held body that is shifted keeps its turn in the world, and one that is turned takes the new turn:
// a long plank, its centre of mass off its middle, is met where its ends are after each move.
TEST_F(PhysicsTest, AHeldBodyFollowsItsTransformsShiftsAndTurns) {
    GameObject& plank = engine.CreateObject("Plank");
    ColliderDef box;
    box.size = {8, 0.5f, 0.5f};
    plank.AddComponent<Collider>(box);
    RigidbodyDef def;
    def.isKinematic = true;
    def.centerOfMass = {1, 0, 0};
    plank.AddComponent<Rigidbody>(def);
    const struct {
        const char* what;
        Vec3 at;
        float heading;
        Vec3 end;  // a point 3.5 m out along the plank, which a ray from above meets
    } moves[] = {
        {"placed", {0, 1, 0}, 0, {3.5f, 1, 0}},
        {"shifted", {2, 1, 0}, 0, {5.5f, 1, 0}},
        {"shifted again", {2, 1, 4}, 0, {5.5f, 1, 4}},
        {"turned", {2, 1, 4}, 90, {2, 1, 0.5f}},
        {"shifted while turned", {-3, 1, 4}, 90, {-3, 1, 0.5f}},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        plank.transform().SetPose(m.at, Quat::FromEuler({0, m.heading, 0}));
        Frames(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(engine, m.end + Vec3{0, 5, 0}, {0, -1, 0}, 10, &hit));
        EXPECT_NEAR(hit.point.y, 1.25f, 1e-3f);
        EXPECT_FALSE(
            Physics::Raycast(engine, m.end + Vec3{0, 5, 0} + (m.end - m.at) * 0.2f, {0, -1, 0}, 10, &hit))
            << "past the end";
    }
}

// A body held at a place and let go falls from where its transform says, not from a stale pose.
TEST_F(PhysicsTest, AHeldBodyMovedByItsTransformIsLetGoFromThere) {
    Ground();
    GameObject& ball = Ball("Ball", {0, 0.5f, 0});
    auto& body = *ball.GetComponent<Rigidbody>();
    Seconds(0.5);
    body.SetKinematic(true);
    ball.transform().SetPosition({5, 3, 0});
    Frames(2);
    body.SetKinematic(false);
    Frames(1);
    EXPECT_NEAR(ball.transform().position().x, 5, 1e-3);
    // One frame of falling from y = 3 costs very little height, while a stale pose would put the
    // ball back near 0.5.
    EXPECT_GT(ball.transform().position().y, 2.5f);
    Seconds(3);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
}

// Destroying objects in the middle of contacts leaves no dangling pointer in the world.
TEST_F(PhysicsTest, DestroyedObjectsLeaveTheWorld) {
    Ground();
    GameObject& zone = Volume("Zone", {0, 2, 0}, {10, 4, 10});
    GameObject& ball = Ball("Ball", {0, 1, 0});
    // By now the ball has dropped onto the ground while inside the zone, so it is destroyed with
    // both contacts alive. The frames after that make the world step without it.
    Seconds(0.5);
    engine.Destroy(ball);
    engine.Destroy(zone);
    Seconds(0.5);
    EXPECT_EQ(engine.FindByName("Ball"), nullptr);
}

TEST(PhysicsWithoutWorld, ComponentsKeepStateAndNothingMoves) {
    // Declared in this order because each object is handed to the next, and they are destroyed in
    // reverse.
    Trace trace;
    Log log{trace};
    Engine engine{{}, log, trace};
    GameObject& o = engine.CreateObject("Box");
    o.transform().SetLocalPosition({0, 3, 0});
    auto& body = o.AddComponent<Rigidbody>();
    o.AddComponent<Collider>();
    body.SetVelocity({1, 0, 0});
    body.SetKinematic(true);
    engine.Step(1.0 / 60);
    EXPECT_TRUE(body.isKinematic());
    EXPECT_EQ(o.transform().position().y, 3);
    // Without a world a raycast is a plain miss, and the null result pointer is accepted.
    EXPECT_FALSE(Physics::Raycast(engine, {0, 10, 0}, {0, -1, 0}, 50, nullptr));
}

}  // namespace
}  // namespace kr::testing

namespace kr::testing {
namespace {

// A ray cast short of a target reports what Raycast reports, unless that is on the target (its body, a
// part below it) or nothing: then no hit. A fan of rays through a small scene meets the target first,
// a wall or a post beside the target's front first, the ground, or nothing.
TEST_F(PhysicsTest, ARayShortOfATargetReportsWhatRaycastDoesUnlessItIsOnTheTarget) {
    Ground();
    GameObject& van = engine.CreateObject("Van");
    van.transform().SetLocalPosition({0, 1, 0});
    ColliderDef body;
    body.size = {2, 2, 4};
    van.AddComponent<Collider>(body);
    van.AddComponent<Rigidbody>(RigidbodyDef{}).SetKinematic(true);
    GameObject& roof = engine.CreateObject("RoofBox", &van);
    roof.transform().SetLocalPosition({0, 1.5f, 0});
    ColliderDef box;
    box.size = {1, 1, 1};
    roof.AddComponent<Collider>(box);
    auto wall = [&](const char* name, Vec3 at, Vec3 size) {
        GameObject& w = engine.CreateObject(name);
        w.transform().SetLocalPosition(at);
        ColliderDef d;
        d.size = size;
        w.AddComponent<Collider>(d);
    };
    wall("Wall", {0, 1, -6}, {6, 2, 1});
    wall("Post", {3, 1, -2.25f}, {1, 2, 0.5f});  // its back face level with the van's front
    Frames(1);

    int target = 0, other = 0, none = 0;
    for (int i = 0; i < 24; ++i)
        for (float height : {0.5f, 2.2f, 5.0f}) {
            const float angle = float(i) * 15 * 3.14159265f / 180;
            const Vec3 eye{8 * std::sin(angle), height, 8 * std::cos(angle)};
            const Vec3 at{0, 1.2f, 0};
            const Vec3 dir = at - eye;
            RaycastHit plain, shortOf;
            const bool met = Physics::Raycast(engine, eye, dir, 12, &plain);
            bool onTarget = false;
            for (const GameObject* o = met ? &plain.collider->gameObject() : nullptr; o; o = o->parent())
                onTarget = onTarget || o == &van;
            const bool got = Physics::RaycastShortOf(engine, eye, dir, 12, van, &shortOf);
            SCOPED_TRACE(std::to_string(i) + " at height " + std::to_string(height));
            ASSERT_EQ(got, met && !onTarget);
            if (got) {
                EXPECT_EQ(shortOf.collider, plain.collider);
                EXPECT_EQ(std::memcmp(&shortOf.point, &plain.point, sizeof plain.point), 0);
                EXPECT_EQ(std::memcmp(&shortOf.normal, &plain.normal, sizeof plain.normal), 0);
                EXPECT_EQ(shortOf.distance, plain.distance);
            }
            (onTarget ? target : met ? other : none)++;
        }
    EXPECT_GT(target, 0);
    EXPECT_GT(other, 0);
    RaycastHit hit;
    EXPECT_FALSE(Physics::RaycastShortOf(engine, {0, 20, 0}, {0, 1, 0}, 5, van, &hit)) << "nothing there";
    EXPECT_FALSE(Physics::RaycastShortOf(engine, {0, 10, 0}, {0, -1, 0}, 20, van, &hit)) << "the roof box";
    ASSERT_TRUE(Physics::RaycastShortOf(engine, {0, 1, -10}, {0, 0, 1}, 20, van, &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
}

}  // namespace
}  // namespace kr::testing
