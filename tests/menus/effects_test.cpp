/*
 * Runs the menus' small animation and drag components on bare objects and reads back what they did
 * to transforms, materials, colours and the trace. Time is stepped by hand, 60 frames to the
 * second unless a test passes its own step, so expected positions follow from frame counts. The
 * scrolling background gets its own fixture because it needs a shared material and two named
 * particle objects. The drag is driven both through simulated pointer input and by calling its
 * handlers directly.
 */
#include "menus/ArrowEffect.h"
#include "menus/BlinkEffect.h"
#include "menus/ButtonEffect.h"
#include "menus/DownArrowEffect.h"
#include "menus/Drag.h"
#include "menus/LeftArrowEffect.h"
#include "menus/ScrollScript.h"
#include "menus/bgScrollling.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "support/engine_fixture.h"

namespace kr::testing {
namespace {

using EffectsTest = EngineTest;

// After the starting frame, fps frames of 1/fps seconds make one second at each rate, so the
// distance must be 3 in all three rounds. The start is read after that first frame to leave its
// effect out.
TEST_F(EffectsTest, ScrollScriptMovesThreeUnitsLeftPerSecondAtAnyFrameRate) {
    for (int fps : {24, 60, 144}) {
        GameObject& o = engine.CreateObject("Scroller");
        o.transform().SetPosition({10, 2, 0});
        o.AddComponent<ScrollScript>();
        Frames(1, 1.0 / fps);  // the first frame only starts it
        const Vec3 start = o.transform().position();
        Frames(fps, 1.0 / fps);
        EXPECT_NEAR(o.transform().position().x, start.x - 3, 1e-3) << fps << " fps";
        EXPECT_FLOAT_EQ(o.transform().position().y, 2);
        engine.Destroy(o);
    }
}

// Speed and direction multiply axis by axis: {2, 1} by {-1, 1} is 2 units along the object's own
// -x and 1 up per second. After 60 frames that reads as z 2, y 1 in the world, with x unchanged.
TEST_F(EffectsTest, ScrollScriptFollowsTheObjectsOwnAxes) {
    GameObject& o = engine.CreateObject("Scroller");
    o.transform().SetEulerAngles({0, 90, 0});  // its own -x now points along world +z
    auto& scroll = o.AddComponent<ScrollScript>();
    scroll.speed = {2, 1};
    scroll.direction = {-1, 1};
    Frames(60);
    const Vec3 p = o.transform().position();
    EXPECT_NEAR(p.z, 2, 1e-3);
    EXPECT_NEAR(p.y, 1, 1e-3);
    EXPECT_NEAR(p.x, 0, 1e-3);
}

// The material starts at an offset other than zero in both axes, so a restored offset can be told
// from a reset one. The fixture keeps the same shared material the renderer uses and so sees each
// change the scroller makes.
class BackgroundTest : public EngineTest {
protected:
    BackgroundTest() {
        material->SetTextureOffset("_MainTex", {0.3f, 0.7f});
        for (const char* name : {"collision", "partical1"})
            engine.CreateObject(name).AddComponent<ParticleSystem>();
        GameObject& o = engine.CreateObject("Background");
        o.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        scroller = &o.AddComponent<bgScrollling>();
        scroller->speed = 0.25f;
    }
    std::shared_ptr<Material> material = std::make_shared<Material>("Stripes");
    bgScrollling* scroller = nullptr;
};

// One log line is written per frame, the first included: 1 + 238 + 2 frames give 241 lines.
TEST_F(BackgroundTest, OffsetWrapsFromJustBelowOneBackToZeroAndLogsEveryFrame) {
    Frames(1);
    EXPECT_EQ(scroller->savedOffset, (Vec2{0.3f, 0.7f}));
    // 4 s at 0.25 turns per second is one whole turn: the frame before shows just under 1.
    Frames(238);
    // 239 frames at 0.25 turns per second make 239/240 of a turn, about 0.996.
    const float beforeWrap = material->GetTextureOffset("_MainTex").x;
    EXPECT_GT(beforeWrap, 0.99f);
    EXPECT_LT(beforeWrap, 1.0f);
    // Two frames, not one: frame 240 falls exactly on the whole turn, where rounding could leave
    // the value on either side. Frame 241 reads about 0.004.
    Frames(2);
    const Vec2 wrapped = material->GetTextureOffset("_MainTex");
    EXPECT_LT(wrapped.x, 0.01f);
    EXPECT_GE(wrapped.x, 0.0f);
    EXPECT_EQ(wrapped.y, 0);
    EXPECT_EQ(trace.lines().back().text, "log info X1 :" + Trace::Number(wrapped.x));
    size_t logged = 0;
    // rfind with position 0 matches only at the start of the line, and each match adds 1.
    for (const auto& l : trace.lines()) logged += l.text.rfind("log info X1 :", 0) == 0;
    EXPECT_EQ(logged, 241u);
}

// The first check proves that the offset had moved, so the second one shows a real restore. It
// happens inside SetEnabled, with no further frame needed.
TEST_F(BackgroundTest, DisablingRestoresTheOffsetFoundOnTheFirstFrame) {
    Frames(30);
    EXPECT_NE(material->GetTextureOffset("_MainTex"), (Vec2{0.3f, 0.7f}));
    scroller->SetEnabled(false);
    EXPECT_EQ(material->GetTextureOffset("_MainTex"), (Vec2{0.3f, 0.7f}));
}

// The effects are found by object name, so these two names must match the ones the fixture
// creates.
TEST_F(BackgroundTest, StartsBothParticleEffectsOverTheBackground) {
    Frames(1);
    for (const char* name : {"collision", "partical1"}) {
        auto* particles = engine.FindByName(name)->GetComponent<ParticleSystem>();
        EXPECT_TRUE(particles->isPlaying()) << name;
        EXPECT_EQ(particles->sortingOrder, 50) << name;
    }
}

// There is no material to read here, so the log line stands as proof that the scrolling went on.
TEST_F(EffectsTest, BackgroundWithoutItsParticlesOrRendererStillScrolls) {
    auto& scroller = engine.CreateObject("Bare").AddComponent<bgScrollling>();
    scroller.speed = -0.5f;
    Frames(30);
    // A negative speed folds into [0, 1) as well: -0.25 turns reads 0.75.
    EXPECT_EQ(trace.lines().back().text, "log info X1 :" + Trace::Number(0.75f));
}

// The waits are random, so the test checks bounds that hold for each frame and a low count of
// changes: about 20 are expected in ten seconds and more than 8 are enough.
TEST_F(EffectsTest, BlinkAlternatesInvisibleAndOpaqueForRandomWaitsUnderOneSecond) {
    GameObject& o = engine.CreateObject("Sparkle");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    auto& blink = o.AddComponent<BlinkEffect>();
    Frames(1);
    EXPECT_EQ(sprite.color, (Color{1, 1, 1, 0}));
    int changes = 0;
    // Starts at 0 to match the invisible state checked above; otherwise the first pass could count
    // a change that never happened.
    float lastAlpha = 0;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        EXPECT_GE(blink.time, 0);
        EXPECT_LE(blink.time, 1);
        ASSERT_TRUE(sprite.color.a == 0 || sprite.color == Color::White());
        if (sprite.color.a != lastAlpha) ++changes;
        lastAlpha = sprite.color.a;
    }
    // Ten seconds of waits that average half a second, each at least a frame.
    EXPECT_GT(changes, 8);
}

// Angles read back from 0 to 360, so -5 appears as 355 and is folded to the range around zero
// before the extremes are taken. Two seconds of samples must reach both ends.
TEST_F(EffectsTest, ButtonEffectRocksBetweenPlusAndMinusFiveDegrees) {
    GameObject& o = engine.CreateObject("Play");
    o.AddComponent<ButtonEffect>();
    Frames(1);
    float lowest = 360, highest = -360;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        float z = o.transform().eulerAngles().z;
        if (z > 180) z -= 360;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
    }
    EXPECT_NEAR(lowest, -5, 0.5f);
    EXPECT_NEAR(highest, 5, 0.5f);
}

// Half a second out and half a second back. Down drops from y 2 to 1.8 and Left moves from x 1 to
// 1.2. Down starts at z 5 so that its move to depth 0 shows, and the unequal scale of Pulse shows
// that y is left alone.
TEST_F(EffectsTest, ArrowEffectsBounceTowardsTheirTargetsAndBack) {
    GameObject& pulse = engine.CreateObject("Pulse");
    pulse.transform().SetLocalScale({1, 2, 3});
    pulse.AddComponent<ArrowEffect>();
    GameObject& down = engine.CreateObject("Down");
    down.transform().SetPosition({1, 2, 5});
    down.AddComponent<DownArrowEffect>();
    GameObject& left = engine.CreateObject("Left");
    left.transform().SetPosition({1, 2, 0});
    left.AddComponent<LeftArrowEffect>();
    Frames(1);   // started, and a frame along
    Frames(29);  // half a second: at the far end
    EXPECT_NEAR(down.transform().position().y, 1.8f, 1e-3);
    EXPECT_NEAR(down.transform().position().z, 0, 1e-3) << "the target lies at depth 0";
    EXPECT_NEAR(left.transform().position().x, 1.2f, 1e-3);
    EXPECT_LT(pulse.transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(pulse.transform().localScale().y, 2);
    Frames(30);  // and back
    EXPECT_NEAR(down.transform().position().y, 2, 1e-3);
    EXPECT_NEAR(left.transform().position().x, 1, 1e-3);
}

// Two subscribers share the move event: the first move counts 2, and after one is removed by its
// token the next adds only 1, giving 3.
TEST_F(EffectsTest, DragRaisesItsEventsToEverySubscriberAndShowsTheCursorAtTheEnd) {
    GameObject& camera = engine.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({0, 0, -10});
    camera.AddComponent<Camera>();
    GameObject& o = engine.CreateObject("Token");
    o.transform().SetPosition({1, 2, 3});
    o.AddComponent<PointerCollider>();
    auto& drag = o.AddComponent<Drag>();
    int downs = 0, moves = 0, ups = 0;
    drag.ActionDownEvent.Subscribe([&] { ++downs; });
    auto token = drag.ActionMoveEvent.Subscribe([&] { ++moves; });
    drag.ActionMoveEvent.Subscribe([&] { ++moves; });
    drag.ActionUpEvent.Subscribe([&] { ++ups; });
    Cursor::visible = false;

    PointerInput pointer(engine);
    // The token's own place on the screen, so that the press lands on its collider.
    const Vec3 at = camera.GetComponent<Camera>()->WorldToScreenPoint(o.transform().position());
    pointer.Down({at.x, at.y});
    EXPECT_EQ(downs, 1);
    // Depth 0 of a perspective camera is the camera itself: the offset is from there.
    EXPECT_EQ(drag.offset, (Vec3{1, 2, 13}));
    // Moving 50 pixels sideways leaves x at 1: at depth 0 each screen point maps to the camera's
    // position, so adding the offset gives (1, 2, 3) again, and z is then set to 0.
    pointer.Move({at.x + 50, at.y});
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(o.transform().position(), (Vec3{1, 2, 0}));
    drag.ActionMoveEvent.Unsubscribe(token);
    pointer.Move({at.x + 80, at.y});
    EXPECT_EQ(moves, 3);
    pointer.Up({at.x + 80, at.y});
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(Cursor::visible);
}

// The handlers are called directly, so neither a collider nor a subscriber takes part. The cursor
// starts hidden, and seeing it at the end proves that the last handler ran through.
TEST_F(EffectsTest, ADragWithNoSubscriberStillRunsToItsEnd) {
    auto& drag = engine.CreateObject("Token").AddComponent<Drag>();
    Cursor::visible = false;
    drag.OnPointerDown({{10, 10}, {}});
    drag.OnDrag({{20, 10}, {}});
    drag.OnPointerUp({{20, 10}, {}});
    EXPECT_TRUE(Cursor::visible);
}

}  // namespace
}  // namespace kr::testing
