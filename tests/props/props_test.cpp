// The scene props: pointer, run-state reset, atmosphere fade, flasher, glow, delayed show, spinners and
// the level-1 marker animation.
#include "gameplay/GamePlayScript_fixture.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "props/ArrowLookAt.h"
#include "props/AtmoXfade.h"
#include "props/AutoActive.h"
#include "props/GlowMaterial.h"
#include "props/LoopRotate.h"
#include "props/ResetVariables.h"
#include "props/RotateScript.h"
#include "props/Rotation.h"
#include "props/flasher.h"
#include "props/tagScript.h"

namespace kr::testing {
namespace {

// The smallest scene to boot: one bare object, so that a test builds the props it needs by hand.
void PropsScene(Engine& engine) { engine.CreateObject("Props"); }

class PropsTest : public GameplayTest {
protected:
    PropsTest() {
        engine.AddScene("Props", &PropsScene);
        engine.Boot(0);
    }
    GameObject& Object(const std::string& name) { return engine.CreateObject(name); }
};

// Heading on the ground plane in degrees: 0 along +z, 90 along +x, -90 along -x. Straight back
// along -z comes out as 180 or -180, depending on the sign of a tiny x, which is why the tests
// take fabs there.
float Angle(Vec3 forward) { return std::atan2(forward.x, forward.z) * 180 / 3.14159265f; }

TEST_F(PropsTest, PointerAimsAtTheParkingPointWhileArrowFollowIsSetElseAtTheDeliveryPoint) {
    GameObject& arrow = Object("Arrow");
    arrow.AddComponent<ArrowLookAt>();
    Object("ParkingPoint").transform().SetLocalPosition({10, 0, 0});
    GameObject& delivery = Object("DeliveryPoint");
    delivery.transform().SetLocalPosition({0, 0, 10});

    // The arrow stays where it was created and each marker lies on an axis of its own, so the
    // heading tells which one was chosen: 90 for parking, 0 for delivery.
    GameManager::Instance().arrowFollow = true;
    Frames(1);
    EXPECT_NEAR(Angle(arrow.transform().forward()), 90, 0.01);
    GameManager::Instance().arrowFollow = false;
    Frames(1);
    EXPECT_NEAR(Angle(arrow.transform().forward()), 0, 0.01);
    // The marker is looked up every frame, so a move is followed at once.
    delivery.transform().SetLocalPosition({-10, 0, 0});
    Frames(1);
    EXPECT_NEAR(Angle(arrow.transform().forward()), -90, 0.01);
    // No active marker: the pointer keeps its direction.
    delivery.SetActive(false);
    Frames(1);
    EXPECT_NEAR(Angle(arrow.transform().forward()), -90, 0.01);
}

// The pointer keeps the marker it found; a kept marker that goes or hides gives way to another of the name.
TEST_F(PropsTest, PointerFindsAnotherMarkerWhenTheOneItFollowsIsDestroyedOrHidden) {
    GameObject& arrow = Object("Arrow");
    arrow.AddComponent<ArrowLookAt>();
    GameManager::Instance().arrowFollow = false;
    GameObject& first = Object("DeliveryPoint");
    first.transform().SetLocalPosition({10, 0, 0});
    Frames(1);
    EXPECT_NEAR(Angle(arrow.transform().forward()), 90, 0.01);

    engine.Destroy(first);
    Object("DeliveryPoint").transform().SetLocalPosition({0, 0, -10});
    Frames(2);  // the destroyed one goes at the end of the first
    EXPECT_NEAR(std::fabs(Angle(arrow.transform().forward())), 180, 0.01);

    // Fetched while it is the sole marker left, so `second` is the one being followed when the
    // next line adds a rival of the same name.
    GameObject* second = engine.FindByName("DeliveryPoint");
    Object("DeliveryPoint").transform().SetLocalPosition({-10, 0, 0});
    Frames(1);  // the kept one is still there: it is followed
    EXPECT_NEAR(std::fabs(Angle(arrow.transform().forward())), 180, 0.01);
    second->SetActive(false);
    Frames(1);
    EXPECT_NEAR(Angle(arrow.transform().forward()), -90, 0.01);
}

TEST_F(PropsTest, ResetClearsThePerLevelFlagsOnlyAndBeforeAnyFirstFrame) {
    GameManager& run = GameManager::Instance();
    // The four flags and ParkingCount hold values that the reset has to clear; tag, onetime and
    // CountForRateUs hold values that have to come through unchanged.
    run.gameover = run.win = run.timeover = run.arrowFollow = run.tag = true;
    run.onetime = false;
    run.ParkingCount = 3;
    run.CountForRateUs = 2;
    // No frame runs between this and the checks, so the reset has to happen while the component is
    // being added.
    Object("Reset").AddComponent<ResetVariables>();
    EXPECT_FALSE(run.gameover || run.win || run.timeover || run.arrowFollow);
    EXPECT_EQ(run.ParkingCount, 0);
    EXPECT_EQ(run.CountForRateUs, 2);
    EXPECT_TRUE(run.tag);
    EXPECT_FALSE(run.onetime);
}

// A tunnel with the fade on it, a sun at intensity 0.85 and two colliders, of which the van's has
// the material "Player". The tests call the trigger methods by hand, so nothing has to overlap in
// the physics. The one frame at the end of the set-up gives the fade its bright starting state
// before a test acts on it.
class AtmoTest : public PropsTest {
protected:
    AtmoTest() {
        GameObject& sun = Object("Sun");
        light = &sun.AddComponent<Light>();
        light->intensity = 0.85f;
        atmo = &Object("Tunnel").AddComponent<AtmoXfade>();
        atmo->skyMat = engine.renderSettings().skybox;
        atmo->dirLight = light;
        atmo->fadeTime = 2;
        van = &Object("Van").AddComponent<Collider>();
        van->material = "Player";
        other = &Object("Car").AddComponent<Collider>();
        Frames(1);
    }
    Light* light;
    AtmoXfade* atmo;
    Collider* van;
    Collider* other;
};

TEST_F(AtmoTest, FirstFrameSetsTheBrightEndAndLeavesIntensityAndDensity) {
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(atmo->skyMat->GetColor("_Tint"), grey);
    EXPECT_EQ(light->color, grey);
    EXPECT_TRUE(engine.renderSettings().fog);
    EXPECT_EQ(engine.renderSettings().fogColor, grey);
    EXPECT_FLOAT_EQ(engine.renderSettings().fogDensity, 0.004f);
    // The light keeps the 0.85 it got in the fixture and curIntensity agrees with it, so a later
    // fade starts without a jump.
    EXPECT_FLOAT_EQ(light->intensity, 0.85f);
    EXPECT_FLOAT_EQ(atmo->curIntensity, 0.85f);
}

TEST_F(AtmoTest, OnlyThePlayerDarkensAndTheFadeReachesItsEndWithinFadeTime) {
    atmo->OnTriggerEnter(*other);
    Frames(30);
    EXPECT_FLOAT_EQ(light->intensity, 0.85f);
    EXPECT_EQ(atmo->fadeState, AtmoXfade::FadeState::FadeBright);

    // The state changes inside the trigger call, before any frame; the light follows from the next
    // frame on.
    atmo->OnTriggerEnter(*van);
    EXPECT_EQ(atmo->fadeState, AtmoXfade::FadeState::FadeDark);
    Frames(1);
    // Imperceptible at first: the first passes move a tiny fraction of the way.
    EXPECT_LT(light->intensity, 0.85f);
    EXPECT_GT(light->intensity, 0.849f);
    // Half a second more than the fadeTime of 2, so the fade has run out. The dark end is
    // intensity 0.2, fog density 0.02 and a light with no red.
    Seconds(2.5);
    EXPECT_NEAR(light->intensity, 0.2f, 1e-3);
    EXPECT_NEAR(engine.renderSettings().fogDensity, 0.02f, 1e-4);
    EXPECT_NEAR(light->color.r, 0, 1e-6);
}

TEST_F(AtmoTest, LeavingWhileDarkeningBrightensFromWhereItGot) {
    // A long fade leaves room to interrupt it. The two asserts below make sure that the light
    // really is between its ends, 0.85 and 0.2, before the van leaves; otherwise the rest would
    // prove nothing.
    atmo->fadeTime = 80;
    atmo->OnTriggerEnter(*van);
    Seconds(3);
    const float reached = light->intensity;
    ASSERT_LT(reached, 0.8f);
    ASSERT_GT(reached, 0.21f);
    atmo->OnTriggerExit(*van);
    Frames(1);
    // The darkening stopped at its pass; the brightening starts from the present value, not the dark end.
    EXPECT_GE(light->intensity, reached);
    EXPECT_LT(light->intensity, reached + 0.01f);
    // One second more than the fadeTime, counted from the exit: turning back part of the way still
    // ends at the full bright values.
    Seconds(81);
    EXPECT_NEAR(light->intensity, 0.85f, 1e-3);
    EXPECT_NEAR(engine.renderSettings().fogDensity, 0.004f, 1e-4);
}

TEST_F(PropsTest, FlasherWithSpeedZeroHoldsEveryPartAtItsFirstEnd) {
    GameObject& o = Object("Flashing");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    auto& mesh = o.AddComponent<MeshRenderer>();
    auto& light = o.AddComponent<Light>();
    auto& group = o.AddComponent<CanvasGroup>();
    auto& text = o.AddComponent<Text>();
    auto& f = o.AddComponent<flasher>();
    f.col1 = {0, 0, 1, 1};
    f.col2 = {1, 0, 0, 1};
    Seconds(1.3);
    EXPECT_EQ(sprite.sharedMaterial->color, f.col1);
    EXPECT_EQ(mesh.sharedMaterial()->color, flasher::kMeshFrom);
    EXPECT_EQ(light.color, f.col1);
    EXPECT_FLOAT_EQ(group.alpha, 0.4f);
    EXPECT_EQ(text.color, f.col1);

    // At speed 1 the wave is half way up after half a second of game time and back down after two.
    f.speed = 1;
    auto s = [&] { return (group.alpha - 0.4f) / 0.6f; };
    // A triangle wave of period 2: up from 0 to 1 in the first second, down again in the next.
    auto expectedS = [&] {
        const double t = std::fmod(engine.time().time, 2.0);
        return t <= 1 ? t : 2 - t;
    };
    Frames(1);
    EXPECT_NEAR(s(), expectedS(), 1e-4);
    EXPECT_NEAR(light.color.r, expectedS(), 1e-4);
}

// A part the object gains while it flashes is blended from the next frame on.
TEST_F(PropsTest, FlasherBlendsAPartAddedWhileItFlashes) {
    GameObject& o = Object("Flashing");
    auto& light = o.AddComponent<Light>();
    auto& f = o.AddComponent<flasher>();
    f.col1 = {0, 0, 1, 1};
    f.col2 = {1, 0, 0, 1};
    Seconds(0.5);
    EXPECT_EQ(light.color, f.col1);
    auto& text = o.AddComponent<Text>();
    text.color = {0, 1, 0, 1};
    Frames(1);
    EXPECT_EQ(text.color, f.col1);
}

TEST_F(PropsTest, GlowBlinksUntilItsObjectIsHidden) {
    GameObject& o = Object("Glow");
    auto& mesh = o.AddComponent<MeshRenderer>();
    auto shared = mesh.sharedMaterial();
    auto& glow = o.AddComponent<GlowMaterial>();
    glow.firstDelay = 1;
    glow.secondDelay = 0.5f;
    Frames(1);
    EXPECT_TRUE(mesh.material().IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(shared->IsKeywordEnabled("_EMISSION"));  // the renderer's own copy blinks
    // firstDelay is the lit time and secondDelay the dark time: lit from the first frame, dark
    // after 1 s, lit again 0.5 s later.
    Seconds(1);
    EXPECT_FALSE(mesh.material().IsKeywordEnabled("_EMISSION"));
    Seconds(0.5);
    EXPECT_TRUE(mesh.material().IsKeywordEnabled("_EMISSION"));
    o.SetActive(false);
    o.SetActive(true);
    Seconds(3);
    EXPECT_TRUE(mesh.material().IsKeywordEnabled("_EMISSION"));  // frozen where it was
}

TEST_F(PropsTest, EachEnablingOfAutoActiveStartsAWaitOfItsOwn) {
    GameObject& target = Object("Target");
    GameObject& holder = Object("Holder");
    // Hidden during the set-up, so that no wait starts before the fields are filled in;
    // SetActive(true) below starts the first one.
    holder.SetActive(false);
    auto& autoActive = holder.AddComponent<AutoActive>();
    autoActive.activeStatus = AutoActive::Status::DeActive;
    autoActive.TargetObj = &target;
    autoActive.Delay = 1;
    holder.SetActive(true);
    Seconds(0.5);
    // Switching off and on at 0.5 s adds a second wait without cancelling the first, so changes
    // fall due at 1.0 s and at 1.5 s after the first enabling.
    autoActive.SetEnabled(false);
    autoActive.SetEnabled(true);
    Seconds(0.5);
    EXPECT_FALSE(target.activeSelf());  // the first wait is over
    // Shown again by hand, so that the second change can be seen: the target is still active at
    // 1.4 s and hidden by 1.6 s.
    target.SetActive(true);
    Seconds(0.4);
    EXPECT_TRUE(target.activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(target.activeSelf());  // the second wait applies the same change

    autoActive.activeStatus = AutoActive::Status::Active;
    autoActive.SetEnabled(false);
    autoActive.SetEnabled(true);
    Seconds(1);
    EXPECT_TRUE(target.activeSelf());
}

TEST_F(PropsTest, SpinnersTurnAsTheyShould) {
    GameObject& loop = Object("Loop");
    loop.AddComponent<LoopRotate>();
    GameObject& spin = Object("Spin");
    spin.AddComponent<RotateScript>();
    GameObject& tilt = Object("Tilt");
    tilt.AddComponent<Rotation>();
    Seconds(0.5);
    // 90 degrees in half a second is 180 degrees per second about z. The tilt reads 5 here and
    // again at the end of the test, so it does not add up over time.
    EXPECT_NEAR(spin.transform().localEulerAngles().z, 90, 0.5);
    EXPECT_NEAR(tilt.transform().localEulerAngles().z, 5, 1e-3);
    // 150 degrees per second towards -1080: after one second of turning it stands at -150 (210).
    Seconds(0.5);
    EXPECT_NEAR(loop.transform().eulerAngles().y, 210, 3);
    // 1080 degrees at 150 per second take 7.2 s, so the heading has to be back where it was. The 3
    // degrees allowed are 0.02 s of turning.
    Seconds(7.2);  // one pass of three turns, then it starts again
    EXPECT_NEAR(loop.transform().eulerAngles().y, 210, 3);
    EXPECT_NEAR(tilt.transform().localEulerAngles().z, 5, 1e-3);
}

TEST_F(PropsTest, LevelOneMarkersGrowAndShrinkOnceWhenTheirGateIsOpen) {
    std::vector<GameObject*> tags;
    for (int i = 1; i <= 5; ++i) {
        tags.push_back(&Object("tag" + std::to_string(i)));
        tags.back()->transform().SetLocalScale({0, 0, 0});
    }
    Object("Tags").AddComponent<tagScript>();
    store->SetInt("levelConditions", 1);
    Seconds(5);
    EXPECT_EQ(tags[0]->transform().localScale(), (Vec3{0, 0, 0}));  // `tag` is never raised in play

    GameManager::Instance().tag = true;
    // With `tag` raised the gate opens within a frame, and the script lowers onetime to mark the
    // run as used.
    Frames(1);
    EXPECT_FALSE(GameManager::Instance().onetime);
    Seconds(4.1);
    for (auto* t : tags) EXPECT_EQ(t->transform().localScale(), (Vec3{1, 1, 1}));
    Seconds(6);
    for (auto* t : tags) EXPECT_EQ(t->transform().localScale(), (Vec3{0, 0, 0}));
    // Once per run of the app: the gate stays shut after that.
    GameManager::Instance().onetime = false;
    // A scale that is neither of the two ends: a second growing or shrinking would move it off
    // 0.5.
    tags[0]->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    Seconds(3);
    EXPECT_EQ(tags[0]->transform().localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
}

TEST_F(PropsTest, LevelOneMarkersStayInOtherLevels) {
    GameObject& t = Object("tag1");
    t.transform().SetLocalScale({0, 0, 0});
    Object("Tags").AddComponent<tagScript>();
    GameManager::Instance().tag = true;
    // `tag` is raised but the stored level is 2. onetime staying true shows that the script never
    // began its run, not merely that the marker did not move.
    store->SetInt("levelConditions", 2);
    Seconds(5);
    EXPECT_TRUE(GameManager::Instance().onetime);
    EXPECT_EQ(t.transform().localScale(), (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace kr::testing
