/*
 * Plays tweens on a real engine at sixty frames to the second and checks the transform at chosen
 * frames. Each engine test starts a tween through the builder, advances a counted number of frames
 * and reads back the position, scale or rotation. Completions show up as pings on a separate
 * receiver, and the tween count shows whether finished or orphaned tweens were dropped. The easing
 * curves are checked on their own, without an engine.
 */
#include "platform/tween.h"

#include "support/engine_fixture.h"

namespace kr::testing {
namespace {

class TweenTest : public EngineTest {
protected:
    GameObject& object = engine.CreateObject("o");
    // Kept apart from the tweened object, so a completion must reach the object it was given and
    // not the one that moves.
    Probe& receiver = engine.CreateObject("receiver").AddComponent<Probe>();
};

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TweenTest, EachKindReachesItsTargetAndCallsItsCompletionByName) {
    struct Case {
        const char* name;
        // Returns the builder so that the loop can chain the same easing and completion onto every
        // kind; lambdas without captures convert to these plain function pointers.
        TweenBuilder (*start)(Tweens&, GameObject&);
        Vec3 (*read)(const Transform&);
        Vec3 expected;
    };
    const Case cases[] = {
        {"local move",
         [](Tweens& t, GameObject& o) {
             return t.MoveLocal(o, {1, 2, 3}, 1);
         },
         [](const Transform& t) { return t.localPosition(); },
         {1, 2, 3}},
        {"local x",
         [](Tweens& t, GameObject& o) { return t.MoveLocalX(o, 4, 1); },
         [](const Transform& t) { return t.localPosition(); },
         {4, 0, 0}},
        {"local y",
         [](Tweens& t, GameObject& o) { return t.MoveLocalY(o, -2, 1); },
         [](const Transform& t) { return t.localPosition(); },
         {0, -2, 0}},
        {"scale",
         [](Tweens& t, GameObject& o) {
             return t.Scale(o, {0, 0, 0}, 1);
         },
         [](const Transform& t) { return t.localScale(); },
         {0, 0, 0}},
        {"rotate",
         [](Tweens& t, GameObject& o) {
             return t.Rotate(o, {0, 90, 0}, 1);
         },
         [](const Transform& t) { return t.eulerAngles(); },
         {0, 90, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one object, so each must start from a neutral transform. Without this,
        // "local x" would end at {4, 2, 3}, keeping y and z from "local move".
        object.transform().SetLocalPosition({});
        object.transform().SetLocalScale({1, 1, 1});
        object.transform().SetLocalEulerAngles({});
        receiver.pings = 0;
        c.start(engine.tweens(), object).SetEase(Ease::OutSine).OnComplete(receiver.gameObject(), "Ping");
        // One second is 60 frames: after 59 nothing has completed, and the 60th both lands on the
        // target and calls the completion.
        Frames(59);
        EXPECT_EQ(receiver.pings, 0);
        Frames(1);
        ExpectNear(c.read(object.transform()), c.expected);
        EXPECT_EQ(receiver.pings, 1);
    }
}

TEST_F(TweenTest, DelayThenLinearHalfway) {
    // The two seconds of movement count from the end of the delay: frames 1 to 120 wait, and 60
    // more cover half of the 10 units.
    engine.tweens().MoveLocal(object, {10, 0, 0}, 2).SetEase(Ease::Linear).SetDelay(2);
    Frames(120);
    EXPECT_NEAR(object.transform().localPosition().x, 0, 1e-4);
    Frames(60);
    EXPECT_NEAR(object.transform().localPosition().x, 5, 1e-3);
}

TEST_F(TweenTest, SpeedBasedLengthComesFromTheDistance) {
    // Three turns at 150 degrees a second take 7.2 seconds.
    engine.tweens().Rotate(object, {0, -1080, 0}, 150).SetSpeedBased().SetEase(Ease::Linear);
    Frames(216);  // 3.6 s: half way, one and a half turns
    // Half way is -540 degrees, which reads back as 180 (-540 + 720). Taking the shortest way
    // would not turn at all, since -1080 is the same orientation as 0.
    EXPECT_NEAR(object.transform().eulerAngles().y, 180, 0.01);
    Frames(216);
    EXPECT_EQ(engine.tweens().count(), 0u);
}

TEST_F(TweenTest, PingPongGoesThereAndBackForEver) {
    // The duration is for one leg: 30 frames out, 30 back. A loop count of -1 never finishes, so
    // the tween is still counted after ten more round trips.
    engine.tweens().MoveLocal(object, {1, 0, 0}, 0.5).SetEase(Ease::Linear).SetLoops(-1, LoopType::PingPong);
    Frames(30);
    EXPECT_NEAR(object.transform().localPosition().x, 1, 1e-3);
    Frames(15);
    EXPECT_NEAR(object.transform().localPosition().x, 0.5, 1e-3);
    Frames(15);
    EXPECT_NEAR(object.transform().localPosition().x, 0, 1e-3);
    Frames(600);
    EXPECT_EQ(engine.tweens().count(), 1u);
}

TEST_F(TweenTest, RepeatRestartsFromTheStart) {
    engine.tweens()
        .MoveLocal(object, {1, 0, 0}, 1)
        .SetEase(Ease::Linear)
        .SetLoops(2)
        .OnComplete(receiver.gameObject(), "Ping");
    Frames(90);
    // Frame 90 is half way through the second pass, which starts again from 0 and not from the 1
    // reached at frame 60.
    EXPECT_NEAR(object.transform().localPosition().x, 0.5, 1e-3);
    Frames(30);
    // The completion belongs to the whole tween, so two passes give one ping.
    EXPECT_EQ(receiver.pings, 1);
}

// A newer move takes over the axes it drives once it begins; moves on other axes, delayed moves not yet
// begun and non-move tweens keep running.
TEST_F(TweenTest, ABeginningMoveReplacesOlderMovesOnTheSameAxesOnly) {
    Tweens& tweens = engine.tweens();
    // Holds y at 0 until frame 60, so if it survived the later move it would visibly undo it.
    tweens.MoveLocalY(object, 0, 1).SetEase(Ease::Linear).OnComplete(receiver.gameObject(), "Ping");
    tweens.MoveLocalX(object, 8, 1).SetEase(Ease::Linear);
    tweens.Scale(object, {2, 2, 2}, 1).SetEase(Ease::Linear);
    Frames(30);
    tweens.MoveLocalY(object, 10, 0.2).SetEase(Ease::Linear);  // replaces the first y move
    // The delay runs from frame 30, so this begins at frame 150 and ends at 156, the total of the
    // frames run below. It drives all three axes, which is why x and y return to 0 at the end.
    tweens.MoveLocal(object, {0, 0, 5}, 0.1).SetDelay(2);      // not begun before the others end
    Frames(12);
    EXPECT_NEAR(object.transform().localPosition().y, 10, 1e-3);
    Frames(48);
    EXPECT_NEAR(object.transform().localPosition().y, 10, 1e-3) << "the old y move pulled it back";
    EXPECT_NEAR(object.transform().localPosition().x, 8, 1e-3);
    ExpectNear(object.transform().localScale(), {2, 2, 2});
    EXPECT_EQ(receiver.pings, 0) << "a replaced move does not call its completion";
    Frames(66);
    ExpectNear(object.transform().localPosition(), {0, 0, 5});
}

TEST_F(TweenTest, StandsStillAtTimeScaleZeroAndDropsWhenItsObjectGoes) {
    engine.tweens().MoveLocal(object, {1, 0, 0}, 1).SetEase(Ease::Linear);
    engine.SetTimeScale(0);
    Frames(120);
    EXPECT_NEAR(object.transform().localPosition().x, 0, 1e-6);
    engine.SetTimeScale(1);
    engine.Destroy(object);
    // Two frames are far short of the tween's 60, so an empty count means it was dropped with its
    // object, not completed.
    Frames(2);
    EXPECT_EQ(engine.tweens().count(), 0u);
}

TEST(Easing, EndsAreFixedAndSineOutLeadsLinear) {
    for (Ease e :
         {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
          Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::OutBack, Ease::OutBounce}) {
        EXPECT_NEAR(ApplyEase(e, 0), 0, 1e-5);
        EXPECT_NEAR(ApplyEase(e, 1), 1, 1e-5);
    }
    EXPECT_GT(ApplyEase(Ease::OutSine, 0.5f), 0.5f);
    // Sine out at one half is sin(π/4), about 0.7071.
    EXPECT_NEAR(ApplyEase(Ease::OutSine, 0.5f), 0.70710678f, 1e-5);
}

}  // namespace
}  // namespace kr::testing
