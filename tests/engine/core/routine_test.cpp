/*
 * Runs coroutine routines of a component on a real engine and checks when they resume and when
 * they end. The tests start a routine, advance whole frames at sixty to the second, then compare
 * the waiter's log with the expected order. A counter held by locals inside the routines shows
 * whether their frames were destroyed, which the log alone could not tell.
 */
#include "platform/routine.h"

#include "support/engine_fixture.h"

namespace kr::testing {
namespace {

// Counts how many of its routine frames are alive, to see routines end with their owner.
struct Alive {
    static inline int count = 0;
    Alive() { ++count; }
    ~Alive() { --count; }
};

class Waiter : public Component {
    KR_COMPONENT(Waiter)
public:
    std::vector<std::string> log;
    Routine GameWait(double s) {
        Alive alive;
        co_await WaitSeconds(s);
        log.push_back("game");
    }
    Routine RealWait(double s) {
        Alive alive;
        co_await WaitRealSeconds(s);
        log.push_back("real");
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("frame");
            co_await NextFrame();
        }
    }
    Routine Loop() {
        log.push_back("pass");
        co_await WaitSeconds(1);
        StartRoutine(Loop());  // the usual way to repeat: start a fresh run and end this one
    }
    Routine StopsItself() {
        Alive alive;
        log.push_back("before");
        // Runs while the body is still executing, inside the StartRoutine call that takes it to
        // its first wait. A coroutine may only be destroyed while suspended, so its frame has to
        // last until the co_await below.
        StopAllRoutines();
        co_await NextFrame();
        log.push_back("after");  // never reached
    }
};
KR_REGISTER(Waiter)
void Waiter::Describe(TypeBuilder<Waiter>&) {}

class RoutineTest : public EngineTest {
protected:
    Waiter& waiter = engine.CreateObject("w").AddComponent<Waiter>();
    // The count is static and shared by the tests, so a leftover from a failed one must not carry
    // over.
    RoutineTest() { Alive::count = 0; }
    // Whatever a test left running, its locals go with the component.
    void TearDown() override {
        // A test may have destroyed "w" already, so the lookup can find nothing. Destruction
        // completes during a frame, hence the one run before the count is checked.
        if (GameObject* w = engine.FindByName("w")) engine.Destroy(*w);
        EngineTest::Frames(1);
        EXPECT_EQ(Alive::count, 0);
    }
};

TEST_F(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
    waiter.StartRoutine(waiter.GameWait(1));
    waiter.StartRoutine(waiter.RealWait(1));
    engine.SetTimeScale(0);
    EngineTest::Frames(120);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"real"}));
    engine.SetTimeScale(1);
    EngineTest::Frames(59);
    EXPECT_EQ(waiter.log.size(), 1u);
    EngineTest::Frames(1);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(RoutineTest, SevenSecondsAtSixtyFramesEndOnFrame420) {
    // 7 × 60 = 420. Adding 1/60 repeatedly can round to just under 7, which would end the wait a
    // frame late.
    waiter.StartRoutine(waiter.GameWait(7));
    EngineTest::Frames(419);
    EXPECT_TRUE(waiter.log.empty());
    EngineTest::Frames(1);
    EXPECT_EQ(waiter.log.size(), 1u);
}

TEST_F(RoutineTest, ARoutineRunsAtOnceToItsFirstWaitAndThenOncePerFrame) {
    waiter.StartRoutine(waiter.Frames(3));
    EXPECT_EQ(waiter.log.size(), 1u);
    EngineTest::Frames(1);
    EXPECT_EQ(waiter.log.size(), 2u);
    EngineTest::Frames(5);
    EXPECT_EQ(waiter.log.size(), 3u);
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentAndWithTheirObjectHidden) {
    waiter.StartRoutine(waiter.GameWait(100));
    EXPECT_EQ(Alive::count, 1);
    // Hiding ends the routine within the call, with no frame in between, whereas Destroy below
    // needs one.
    waiter.gameObject().SetActive(false);
    EXPECT_EQ(Alive::count, 0);
    waiter.gameObject().SetActive(true);
    EngineTest::Frames(10);
    EXPECT_TRUE(waiter.log.empty());  // a hidden object's routine does not come back

    waiter.StartRoutine(waiter.GameWait(100));
    EXPECT_EQ(Alive::count, 1);
    engine.Destroy(waiter.gameObject());
    EngineTest::Frames(1);
    EXPECT_EQ(Alive::count, 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectLogsAndDoesNothing) {
    waiter.gameObject().SetActive(false);
    // The Routine argument is made before StartRoutine can refuse it; id 0 means nothing was
    // started.
    EXPECT_EQ(waiter.StartRoutine(waiter.GameWait(1)), 0u);
    EXPECT_EQ(Alive::count, 0);
    EXPECT_TRUE(Traced("log error StartRoutine: Waiter on w is inactive; the routine was not started"));
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndLoopByRestarting) {
    waiter.StartRoutine(waiter.StopsItself());
    EngineTest::Frames(2);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"before"}));
    EXPECT_EQ(Alive::count, 0);

    waiter.log.clear();
    waiter.StartRoutine(waiter.Loop());
    // A frame lost at each restart would put the passes at 0, 61, 122 and 183, leaving only three
    // here.
    EngineTest::Frames(60 * 3);
    EXPECT_EQ(waiter.log.size(), 4u);  // at 0, 1, 2 and 3 seconds
}

TEST_F(RoutineTest, AppPauseHoldsRoutinesAndRealTimeWaitsFinishOnResume) {
    waiter.StartRoutine(waiter.RealWait(0.5));
    engine.SetAppPaused(true);
    EngineTest::Frames(60);
    EXPECT_TRUE(waiter.log.empty());
    engine.SetAppPaused(false);
    // The half second ran out during the pause, so one frame is enough to resume.
    EngineTest::Frames(1);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"real"}));
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatOne) {
    RoutineId first = waiter.StartRoutine(waiter.GameWait(1));
    waiter.StartRoutine(waiter.RealWait(1));
    waiter.StopRoutine(first);
    EngineTest::Frames(61);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"real"}));
}

}  // namespace
}  // namespace kr::testing
