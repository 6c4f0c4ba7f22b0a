// The navigation pointer's look on the real gameplay scene: it glows in the colour of the marker it aims
// at, and turns its face to the camera when it points across the view.
#include "gameplay/GamePlayScript_fixture.h"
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

TEST_F(PointerLookTest, PointingAcrossTheViewItTurnsItsFaceToTheCamera) {
    // The delivery point straight north of the van, which faces east with the camera behind it.
    engine.FindByName("DeliveryPoint")->transform().SetLocalPosition({460, 0, 700});
    Frames(2);
    const GameObject& tilt = *engine.FindByName("ArrowTilt");
    const Vec3 toCamera = (Camera::Main(engine)->transform().position() - tilt.transform().position()).Normalized();
    const Vec3 up = tilt.transform().rotation().Rotate({0, 1, 0});
    const Vec3 unrolled = tilt.parent()->transform().rotation().Rotate({0, 1, 0});
    EXPECT_GT(Dot(up, toCamera), Dot(unrolled, toCamera) + 0.3f);
}

TEST_F(PointerLookTest, SeenFromBehindItDoesNotRoll) {
    const PointerFacing& facing = *engine.FindByName("ArrowTilt")->GetComponent<PointerFacing>();
    // Along the pointer's axis, a little off to a side and a little below it: no roll, no flip.
    EXPECT_FLOAT_EQ(facing.RollTowards({0.13f, -0.06f, -6}), 0);
    EXPECT_NEAR(facing.RollTowards({-6, 1, 0.5f}), facing.maxRoll, 1e-3);
    EXPECT_NEAR(facing.RollTowards({6, -1, 0.5f}), -facing.maxRoll, 1e-3);
}

}  // namespace
}  // namespace kr::testing
