// The navigation pointer's look on the real gameplay scene: it glows in the colour of the marker it aims
// at, shows its face to the camera whichever way it points, and never covers more than a tenth of the
// screen's height.
#include "gameplay/GamePlayScript_fixture.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "props/PointerFacing.h"
#include "props/PointerGlow.h"
#include "scenes/city/van.h"
#include "scenes/scenes.h"

namespace kr::testing {
namespace {

class PointerLookTest : public GameplayTest {
protected:
    PointerLookTest() {
        RegisterScenes(engine);
        store->SetInt("Tutorial", 1);
        store->SetInt("levelConditions", 1);
        engine.Boot(2);
        Frames(2);
    }
    MeshRenderer& Arrow() { return *engine.FindByName("Arrow")->GetComponent<MeshRenderer>(); }
};

TEST_F(PointerLookTest, GlowsInTheColourOfTheMarkerItAimsAt) {
    EXPECT_TRUE(Arrow().material().IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(Arrow().material().color, kDeliveryGold);
    GameManager::Instance().arrowFollow = true;
    Frames(1);
    EXPECT_EQ(Arrow().material().color, kParkingBlue);
}

// How much of the screen's height the arrow's length covers, and how squarely its face is turned to the
// camera (1: face-on) and its nose lies across the view (1: wholly in the screen's plane).
struct ArrowOnScreen {
    float share, faceOn, noseAcross;
};

class PointerOnScreenTest : public PointerLookTest {
protected:
    ArrowOnScreen Measure() {
        const GameObject& tilt = *engine.FindByName("ArrowTilt");
        const Camera& camera = *Camera::Main(engine);
        const Vec3 view = (tilt.transform().position() - camera.transform().position()).Normalized();
        const float distance = (tilt.transform().position() - camera.transform().position()).Length();
        const Vec3 up = tilt.transform().rotation().Rotate({0, 1, 0});
        const Vec3 nose = tilt.transform().rotation().Rotate({0, 0, 1});
        const float length =
            tilt.transform().localScale().z * tilt.GetComponent<PointerFacing>()->arrowLength;
        const float screen = 2 * distance * std::tan(camera.fieldOfView * 3.14159265f / 360);
        return {length / screen, Dot(up, view * -1.0f), (nose - view * Dot(nose, view)).Length()};
    }
};

// The marker all round the van, at eight bearings: the arrow always shows its face, nose across the
// view, and stays within a tenth of the screen's height.
TEST_F(PointerOnScreenTest, ReadableAtEveryBearing) {
    const Vec3 van = engine.FindByName("Police_Van")->transform().position();
    for (int bearing = 0; bearing < 360; bearing += 45) {
        const float h = float(bearing) * 3.14159265f / 180;
        engine.FindByName("DeliveryPoint")
            ->transform()
            .SetLocalPosition(van + Vec3{std::sin(h), 0, std::cos(h)} * 60);
        Frames(2);
        const ArrowOnScreen a = Measure();
        EXPECT_GT(a.faceOn, 0.95f) << bearing;
        EXPECT_GT(a.noseAcross, 0.3f) << bearing;
        EXPECT_LE(a.share, 0.101f) << bearing;
    }
}

// Backed up against a wall the camera comes in close over the van: the arrow shrinks with it, and is
// never drawn larger than it was built.
TEST(PointerFacingScale, NeverGrowsPastATenthOfTheScreenHowEverCloseTheCamera) {
    PointerFacing facing;
    for (float distance : {0.5f, 1.0f, 2.0f, 4.0f, 9.0f, 30.0f, 200.0f}) {
        const float scale = facing.ScaleAt(distance, 60);
        const float share = scale * facing.arrowLength / (2 * distance * std::tan(30 * 3.14159265f / 180));
        EXPECT_LE(share, facing.maxScreenShare + 1e-4f) << distance;
        EXPECT_LE(scale, 1.0f) << distance;
        EXPECT_GT(scale, 0.0f) << distance;
    }
}

}  // namespace
}  // namespace kr::testing
