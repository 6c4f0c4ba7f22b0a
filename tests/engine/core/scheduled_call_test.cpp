/*
 * Checks that operations scheduled by name run after their delay in game time, repeat, can be
 * cancelled, and vanish with their component.
 */
#include "support/engine_fixture.h"

namespace kr::testing {
namespace {

TEST_F(EngineTest, ScheduledCallsRunByNameAfterTheirDelayOfGameTime) {
    auto& p = engine.CreateObject("p").AddComponent<Probe>();
    p.Invoke("Ping", 1);
    // One second is 60 frames: nothing after 59, one call on the next, and no repeat in the 120
    // that follow.
    Frames(59);
    EXPECT_EQ(p.pings, 0);
    Frames(1);
    EXPECT_EQ(p.pings, 1);
    Frames(120);
    EXPECT_EQ(p.pings, 1);
}

TEST_F(EngineTest, ScheduledCallsStandStillAtTimeScaleZeroAndCanBeCancelled) {
    auto& p = engine.CreateObject("p").AddComponent<Probe>();
    p.Invoke("Ping", 0.5);
    engine.SetTimeScale(0);
    Frames(120);
    EXPECT_EQ(p.pings, 0);
    EXPECT_TRUE(p.IsInvoking("Ping"));
    p.CancelInvoke("Ping");
    EXPECT_FALSE(p.IsInvoking("Ping"));
    engine.SetTimeScale(1);
    Frames(60);
    EXPECT_EQ(p.pings, 0);
}

TEST_F(EngineTest, RepeatingCallsAndUnknownNames) {
    auto& p = engine.CreateObject("p").AddComponent<Probe>();
    p.InvokeRepeating("Ping", 0, 0.5);
    // Sixty frames make exactly one second, so the third call falls due on the last of them.
    Frames(60);
    EXPECT_EQ(p.pings, 3);  // at 0, 0.5 and 1 second
    p.CancelInvoke();
    // The unknown name is reported while scheduling, before another frame runs.
    p.Invoke("Nothing", 0);
    EXPECT_TRUE(Traced("log error Invoke: Probe has no operation Nothing without arguments"));
}

TEST_F(EngineTest, ScheduledCallsDieWithTheirComponent) {
    auto& p = engine.CreateObject("p").AddComponent<Probe>();
    p.Invoke("Ping", 0.5);
    // The object goes at the end of the first frame, well before the call is due at frame 30, so p
    // must not be used after this.
    engine.Destroy(p.gameObject());
    Frames(60);  // nothing to call, nothing crashes
    EXPECT_EQ(engine.objectCount(), 0u);
}

}  // namespace
}  // namespace kr::testing
