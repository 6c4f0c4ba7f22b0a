// The order of one frame as docs/architecture.md ("The frame") promises it, seen by a probe system and
// a probe component that note every phase they are called from.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/tween.h"
#include "support/engine_fixture.h"

namespace kr::testing {
namespace {

std::vector<std::string>& Phases() {
    static std::vector<std::string> phases;
    return phases;
}

class PhaseSystem : public EngineSystem {
public:
    void OnInput(Engine&) override { Phases().push_back("input"); }
    void OnFixedStep(Engine&, double) override { Phases().push_back("physics"); }
    void OnRender(Engine&) override { Phases().push_back("render"); }
    void OnObjectDestroyed(GameObject& o) override {
        if (o.name() == "doomed") Phases().push_back("destroy");
    }
};

// From its second frame on, every frame: a routine step, a scheduled call, a tween completion and a
// destroy asked for during the frame, beside its own every-frame calls.
class PhaseProbe : public Component {
    KR_COMPONENT(PhaseProbe)
public:
    void OnStart() override { StartRoutine(EveryFrame()); }
    void OnUpdate() override {
        Phases().push_back("update");
        Invoke("Scheduled", 0);
        engine().tweens().Scale(gameObject(), {1, 1, 1}, 0).OnComplete(gameObject(), "Tweened");
        engine().Destroy(engine().CreateObject("doomed"));
    }
    void OnLateUpdate() override { Phases().push_back("late"); }
    void Scheduled() { Phases().push_back("scheduled"); }
    void Tweened() { Phases().push_back("tween"); }

private:
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame();
            Phases().push_back("routine");
        }
    }
};
KR_REGISTER(PhaseProbe)
void PhaseProbe::Describe(TypeBuilder<PhaseProbe>& t) {
    t.Method("Scheduled", &PhaseProbe::Scheduled).Method("Tweened", &PhaseProbe::Tweened);
}

class FrameOrderTest : public EngineTest {
protected:
    FrameOrderTest() {
        Phases().clear();
        engine.AddSystem(&system);
    }
    ~FrameOrderTest() override { engine.RemoveSystem(&system); }
    PhaseSystem system;
};

TEST_F(FrameOrderTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    engine.CreateObject("probe").AddComponent<PhaseProbe>();
    Frames(3);
    Phases().clear();
    Frames(1);
    EXPECT_EQ(Phases(), (std::vector<std::string>{"input", "physics", "update", "routine", "scheduled",
                                                  "tween", "late", "render", "destroy"}));
}

TEST_F(FrameOrderTest, WhileTheAppIsPausedOnlyInputAndTheEndOfTheFrameRun) {
    engine.CreateObject("probe").AddComponent<PhaseProbe>();
    Frames(3);
    engine.SetAppPaused(true);
    Phases().clear();
    Frames(1);
    EXPECT_EQ(Phases(), (std::vector<std::string>{"input"}));
}

}  // namespace
}  // namespace kr::testing
