// The chase camera: where it settles, how it follows a turn, and that it stays out of buildings.
#include "camera/ChaseCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "camera/SightFader.h"
#include "engine/physics/physics_fixture.h"
#include "platform/render.h"

namespace kr::testing {
namespace {

class ChaseCameraTest : public PhysicsTest {
protected:
    ChaseCameraTest() {
        van.transform().SetLocalPosition({0, 0.5f, 0});
        ColliderDef body;
        body.size = {2, 2, 5};
        body.center = {0, 1, 0};
        van.AddComponent<Collider>(body);
        chase = &camera.AddComponent<ChaseCamera>();
        lens = &camera.AddComponent<Camera>();
    }
    void Heading(float degrees) { van.transform().SetLocalEulerAngles({0, degrees, 0}); }
    // Drives the van along a circle (or a line, with no turn) for `seconds` at `fps`.
    void Drive(float speed, float degreesPerSecond, double seconds, int fps = 60) {
        const auto driveAFrame = [&](double dt) {
            Heading(van.transform().localEulerAngles().y + degreesPerSecond * float(dt));
            van.transform().SetLocalPosition(van.transform().localPosition() +
                                             van.transform().forward() * (speed * float(dt)));
            engine.Step(dt);
        };
        test::StepSeconds(driveAFrame, seconds, 1.0 / fps);
    }
    // The share of the screen the van's bounding box covers (a van 2.2 x 2.5 x 5.4 m from the road up).
    float ScreenShare() {
        const Screen& screen = engine.screen();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float sx : {-1.1f, 1.1f})
            for (float sy : {-0.5f, 2.0f})
                for (float sz : {-2.7f, 2.7f}) {
                    Vec3 p = lens->WorldToScreenPoint(van.transform().TransformPoint({sx, sy, sz}));
                    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
                    y1 = std::max(y1, p.y);
                }
        x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
        x1 = std::min(x1, float(screen.width)), y1 = std::min(y1, float(screen.height));
        return (x1 - x0) * (y1 - y0) / float(screen.width * screen.height);
    }
    Vec3 VanOnScreen() { return lens->WorldToScreenPoint(van.transform().TransformPoint({0, 1, 0})); }
    Vec3 Eye() const { return camera.transform().position(); }
    GameObject& Building(Vec3 centre, Vec3 size) {
        GameObject& b = engine.CreateObject("Building");
        b.transform().SetLocalPosition(centre);
        ColliderDef d;
        d.size = size;
        b.AddComponent<Collider>(d);
        return b;
    }

    GameObject& van = engine.CreateObject("Police_Van");
    GameObject& camera = engine.CreateObject("Main Camera");
    ChaseCamera* chase = nullptr;
    Camera* lens = nullptr;
};

TEST_F(ChaseCameraTest, SettlesBehindAndAboveLookingSlightlyDown) {
    Heading(90);  // driving towards +x
    Seconds(2);
    EXPECT_NEAR(Eye().x, -chase->distance, 0.05);
    EXPECT_NEAR(Eye().y, 0.5f + chase->height, 0.05);
    EXPECT_NEAR(Eye().z, 0, 0.05);
    const Vec3 look = camera.transform().forward();
    EXPECT_GT(look.x, 0.9f);
    EXPECT_LT(look.y, -0.05f);
    EXPECT_GT(look.y, -0.35f) << "slightly down, not at the road under the van";
}

TEST_F(ChaseCameraTest, FollowsATurnSmoothlyRatherThanJumping) {
    Seconds(1);
    const Vec3 before = Eye();  // behind a van heading +z
    Heading(90);
    Frames(1);
    const Vec3 target{-chase->distance, 0.5f + chase->height, 0};
    const float wholeWay = (target - before).Length();
    EXPECT_LT((Eye() - before).Length(), wholeWay * 0.2f) << "the camera jumped with the van's turn";
    Seconds(1.5);
    EXPECT_LT((Eye() - target).Length(), 0.2f);
}

TEST_F(ChaseCameraTest, PullsInFrontOfABuildingInsteadOfLookingThroughIt) {
    Heading(0);
    // A wall 3 m behind the van, across the camera's line.
    Building({0, 5, -4.5f}, {30, 10, 1});
    Seconds(1);
    EXPECT_GT(Eye().z, -4.0f) << "the camera went into or behind the wall";
    EXPECT_LT(Eye().z, -1.0f);
    // Without the wall it goes back out.
    engine.Destroy(*engine.FindByName("Building"));
    Seconds(1.5);
    EXPECT_NEAR(Eye().z, -chase->distance, 0.1);
}

// Backed right up to a wall or a tree (its bumper 0.3 m off): the camera never sits in the van's body or
// the wall; it rises and looks down over the roof.
TEST_F(ChaseCameraTest, BackedUpToAWallTheCameraRisesOverTheRoofNeverIntoTheVan) {
    Heading(0);
    for (float gap : {0.3f, 1.5f}) {
        GameObject& wall = Building({0, 5, -2.5f - gap - 0.5f}, {30, 10, 1});
        Seconds(1);
        const Vec3 local = van.transform().InverseTransformPoint(Eye());
        const bool inBody = std::fabs(local.x) < 1.3f && local.y < 2.4f && std::fabs(local.z) < 2.8f;
        EXPECT_FALSE(inBody) << "gap " << gap << ": eye at " << local.x << "," << local.y << "," << local.z;
        EXPECT_GT(Eye().z, -2.5f - gap) << "gap " << gap << ": in the wall";
        EXPECT_GT(Eye().y, 0.5f + 2 + 0.5f) << "gap " << gap << ": over the roof";
        EXPECT_LT(camera.transform().forward().y, -0.2f) << "looking down over the roof";
        engine.Destroy(wall);
        Seconds(1.5);
    }
}

// A signal pole between the camera and the van: the camera stays where it is, and the pole (its whole
// signal) fades while it stands in the way, then comes back.
TEST_F(ChaseCameraTest, AThinPoleInTheWayFadesInsteadOfPullingTheCameraIn) {
    auto& fader = camera.AddComponent<SightFader>();
    Heading(0);
    GameObject& signal = engine.CreateObject("TrafficLight");
    signal.transform().SetLocalPosition({0, 0, -5});
    GameObject& pole = engine.CreateObject("SignalPole", &signal);
    pole.transform().SetLocalPosition({0, 2.5f, 0});
    pole.transform().SetLocalScale({0.2f, 5, 0.2f});
    pole.AddComponent<Collider>();  // one unit, scaled: 0.2 m across
    pole.AddComponent<MeshRenderer>();
    GameObject& head = engine.CreateObject("SignalHousing", &signal);
    head.transform().SetLocalPosition({0, 4.6f, 0});
    MeshRenderer& housing = head.AddComponent<MeshRenderer>();
    Seconds(1);
    EXPECT_NEAR(Eye().z, -chase->distance, 0.1) << "pulled in for a pole";
    EXPECT_LT(fader.AlphaOf(signal), 0.3f);
    EXPECT_TRUE(housing.transparent);
    EXPECT_LT(housing.material().color.a, 0.3f);
    signal.transform().SetLocalPosition({20, 0, -5});
    Seconds(1);
    EXPECT_FLOAT_EQ(fader.AlphaOf(signal), 1);
    EXPECT_FALSE(housing.transparent);
    EXPECT_FLOAT_EQ(housing.material().color.a, 1);
}

// With the camera and van standing still, whatever comes into the line of sight later is still seen:
// a pole carried in on a body, and a pole put up where nothing stood.
TEST_F(ChaseCameraTest, AStillViewStillFadesAPoleThatComesIntoIt) {
    auto& fader = camera.AddComponent<SightFader>();
    Heading(0);
    Seconds(1);  // the camera settles behind the van and holds still
    auto pole = [&](const char* name, Vec3 at) -> GameObject& {
        GameObject& o = engine.CreateObject(name);
        o.transform().SetLocalPosition(at);
        o.transform().SetLocalScale({0.2f, 5, 0.2f});
        o.AddComponent<Collider>();
        o.AddComponent<MeshRenderer>();
        return o;
    };
    GameObject& carried = pole("CarriedPole", {20, 2.5f, -5});
    carried.AddComponent<Rigidbody>().SetKinematic(true);
    Seconds(0.5);
    ASSERT_FLOAT_EQ(fader.AlphaOf(carried), 1);
    const Vec3 eye = Eye();
    carried.transform().SetLocalPosition({0, 2.5f, -5});
    Seconds(0.5);
    EXPECT_EQ(Eye().z, eye.z) << "the view moved";
    EXPECT_LT(fader.AlphaOf(carried), 0.3f) << "a pole carried into the view";
    carried.transform().SetLocalPosition({20, 2.5f, -5});
    Seconds(0.5);
    EXPECT_FLOAT_EQ(fader.AlphaOf(carried), 1) << "a pole carried out of the view";
    GameObject& putUp = pole("PutUpPole", {0, 2.5f, -5});
    Seconds(0.5);
    EXPECT_LT(fader.AlphaOf(putUp), 0.3f) << "a pole put up in the view";
}

TEST_F(ChaseCameraTest, JumpsAfterAVanTeleportAndRidesFreeOfAParent) {
    camera.SetParent(&van);
    Seconds(0.5);
    EXPECT_EQ(camera.parent(), nullptr) << "a camera mounted on the van shakes with it";
    van.transform().SetLocalPosition({200, 0.5f, 300});
    Frames(1);
    EXPECT_NEAR(Eye().x, 200, 0.01);
    EXPECT_NEAR(Eye().z, 300 - chase->distance, 0.01);
}

// Parked or at full speed, the van takes up at most an eighth of the screen and sits below the middle,
// with the road ahead above it; at speed the camera rises and looks further ahead.
TEST_F(ChaseCameraTest, KeepsTheVanSmallAndLooksAheadAlongItsVelocity) {
    Seconds(2);
    const float parkedShare = ScreenShare();
    const float parkedHeight = Eye().y;
    const Vec3 parkedLook = camera.transform().forward();
    EXPECT_LE(parkedShare, 1.0f / 8);
    EXPECT_GT(parkedShare, 1.0f / 40) << "the van should still read as the player's";
    EXPECT_LT(VanOnScreen().y, engine.screen().height * 0.5f);
    Drive(19, 0, 3);
    EXPECT_LE(ScreenShare(), 1.0f / 8);
    EXPECT_GT(Eye().y, parkedHeight + 0.5f);
    const Vec3 ahead = van.transform().TransformPoint({0, 0, 30});
    EXPECT_GT(lens->WorldToScreenPoint(ahead).y, VanOnScreen().y)
        << "the road 30 m ahead shows above the van";
    EXPECT_GT(camera.transform().forward().y, parkedLook.y - 0.02f) << "looking further ahead, not down";
}

// A van on a curve filmed at 30 and at 60 frames a second: the same view at the same moment, and the
// van glides across the screen instead of stepping.
TEST_F(ChaseCameraTest, FollowsTheSameWayAtThirtyFramesASecondWithoutJitter) {
    auto filmCurve = [&](int fps, std::vector<float>* screenX) {
        Heading(0);
        van.transform().SetLocalPosition({0, 0.5f, 0});
        Seconds(2);
        for (int i = 0; i < 2 * fps; ++i) {
            Drive(12, 25, 1.0 / fps, fps);
            if (screenX) screenX->push_back(VanOnScreen().x);
        }
        return Eye() - van.transform().position();
    };
    const Vec3 at60 = filmCurve(60, nullptr);
    std::vector<float> xs;
    const Vec3 at30 = filmCurve(30, &xs);
    EXPECT_LT((at30 - at60).Length(), 0.1f);
    for (size_t i = 2; i < xs.size(); ++i)
        EXPECT_LT(std::fabs(xs[i] - 2 * xs[i - 1] + xs[i - 2]), 3.0f) << "a jolt at frame " << i;
}

// Another component frames a shot; the camera eases there, and back behind the van when it lets go.
TEST_F(ChaseCameraTest, HandsOverToAShotAndTakesTheCameraBack) {
    Seconds(1);
    const Vec3 behind = Eye();
    chase->SetShot({6, 2, 4}, {0, 1, -1});
    Frames(1);
    EXPECT_LT((Eye() - behind).Length(), 1.5f) << "eased, not cut";
    Seconds(2);
    EXPECT_LT((Eye() - Vec3{6, 2, 4}).Length(), 0.05f);
    const Vec3 towards = (Vec3{0, 1, -1} - Eye()).Normalized();
    EXPECT_GT(Dot(camera.transform().forward(), towards), 0.999f);
    chase->ClearShot();
    Seconds(2);
    EXPECT_LT((Eye() - behind).Length(), 0.05f);
}

TEST_F(ChaseCameraTest, AShakeJoltsTheViewAndDiesAway) {
    Seconds(1);
    const Vec3 still = Eye();
    chase->Shake(0.3f);
    float most = 0;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        most = std::max(most, (Eye() - still).Length());
    }
    EXPECT_GT(most, 0.05f);
    Seconds(0.5);
    EXPECT_LT((Eye() - still).Length(), 1e-3f);
}

TEST(ChaseCameraSpring, SmoothDampHoldsForLongAndShortFrames) {
    for (float dt : {1.0f / 240, 1.0f / 60, 0.1f}) {
        Vec3 p{}, v{};
        for (float t = 0; t < 3; t += dt) p = ChaseCamera::SmoothDamp(p, {10, 0, 0}, v, 0.25f, dt);
        EXPECT_NEAR(p.x, 10, 0.01) << dt;
        EXPECT_LE(p.x, 10.001f) << "overshoot at dt " << dt;
    }
}

}  // namespace
}  // namespace kr::testing
