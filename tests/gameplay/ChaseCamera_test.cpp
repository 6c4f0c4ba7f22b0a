// The chase camera: where it settles, how it follows a turn, and that it stays out of buildings.
#include "gameplay/ChaseCamera.h"

#include <gtest/gtest.h>

#include "engine/physics/physics_fixture.h"

namespace kr::testing {
namespace {

// Puts a van with a body collider and a chase camera into the physics world. ChaseCamera is handed
// no target, so it has to find the van itself. At rest the eye is 6 behind the van and 3 above its
// origin, which sits at y = 0.5; hence the 3.5 in the tests.
class ChaseCameraTest : public PhysicsTest {
protected:
    ChaseCameraTest() {
        van.transform().SetLocalPosition({0, 0.5f, 0});
        ColliderDef body;
        body.size = {2, 2, 5};
        body.center = {0, 1, 0};
        van.AddComponent<Collider>(body);
        camera.AddComponent<ChaseCamera>();
    }
    void Heading(float degrees) { van.transform().SetLocalEulerAngles({0, degrees, 0}); }
    Vec3 Eye() const { return camera.transform().position(); }
    GameObject& Building(Vec3 centre, Vec3 size) {
        GameObject& b = engine.CreateObject("Building");
        b.transform().SetLocalPosition(centre);
        ColliderDef d;
        d.size = size;
        b.AddComponent<Collider>(d);
        return b;
    }

    // Initialised before the constructor's body runs, so both objects exist when components are
    // added to them.
    GameObject& van = engine.CreateObject("Police_Van");
    GameObject& camera = engine.CreateObject("Main Camera");
};

TEST_F(ChaseCameraTest, SettlesBehindAndAboveLookingSlightlyDown) {
    Heading(90);  // driving towards +x
    Seconds(2);
    EXPECT_NEAR(Eye().x, -6, 0.05);
    EXPECT_NEAR(Eye().y, 3.5f, 0.05);
    EXPECT_NEAR(Eye().z, 0, 0.05);
    const Vec3 look = camera.transform().forward();
    EXPECT_GT(look.x, 0.9f);
    EXPECT_LT(look.y, -0.05f);
    EXPECT_GT(look.y, -0.35f) << "slightly down, not at the road under the van";
}

TEST_F(ChaseCameraTest, FollowsATurnSmoothlyRatherThanJumping) {
    Seconds(1);
    const Vec3 before = Eye();  // behind a van heading +z: at z = -6
    Heading(90);
    Frames(1);
    const Vec3 target{-6, 3.5f, 0};
    // From about (0, 3.5, -6) to (-6, 3.5, 0) is about 8.5, so one frame may cover at most about
    // 1.7.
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
    // The wall fills z from -5 to -4, so its near face is at -4. The second bound keeps the eye
    // from collapsing onto the van's centre at z = 0.
    EXPECT_GT(Eye().z, -4.0f) << "the camera went into or behind the wall";
    EXPECT_LT(Eye().z, -1.0f);
    // Without the wall it goes back out.
    engine.Destroy(*engine.FindByName("Building"));
    Seconds(1.5);
    EXPECT_NEAR(Eye().z, -6, 0.1);
}

TEST_F(ChaseCameraTest, JumpsAfterAVanTeleportAndRidesFreeOfAParent) {
    camera.SetParent(&van);
    Seconds(0.5);
    EXPECT_EQ(camera.parent(), nullptr) << "a camera mounted on the van shakes with it";
    van.transform().SetLocalPosition({200, 0.5f, 300});
    // A single frame must bring the eye all the way to z = 300 - 6 = 294, where a turn is eased
    // over many frames.
    Frames(1);
    EXPECT_NEAR(Eye().x, 200, 0.01);
    EXPECT_NEAR(Eye().z, 294, 0.01);
}

// Three seconds are covered in about 720, 180 or 30 steps. Each step size must end within 0.01 of
// the goal and at most 0.001 past it, so a slow frame rate neither lags nor swings over.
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
