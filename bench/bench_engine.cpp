// Runtime overhead of the frame loop: idle components, waiting routines and running tweens.
// Each benchmark's iteration is one frame; the counters give the cost per item.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "platform/tween.h"

namespace kr {
namespace {

class Idle : public Component {
    KR_COMPONENT(Idle)
public:
    int frames = 0;
    void OnUpdate() override { ++frames; }
    // Suspends for 1e9 seconds of engine time, far beyond what a run steps through at 1/60 s a
    // frame, so the routine stays waiting throughout the measurement.
    Routine WaitLong() { co_await WaitSeconds(1e9); }
};
KR_REGISTER(Idle)
void Idle::Describe(TypeBuilder<Idle>&) {}

// Member order matters: log is built from trace and engine from both, so they must be declared
// first; destruction then runs in reverse, engine first.
struct Bench {
    Trace trace;
    Log log{trace};
    Engine engine{{}, log, trace};
};

// Rate divides iterations * items by the elapsed time and invert flips it, giving seconds per
// item: 3000 items in a 3 ms frame show as 1 us.
void PerItem(benchmark::State& state, double items) {
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * items,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_IdleComponents(benchmark::State& state) {
    Bench b;
    const int objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) {
        GameObject& o = b.engine.CreateObject("o" + std::to_string(i));
        for (int c = 0; c < 3; ++c) o.AddComponent<Idle>();
    }
    // One frame runs before the timed loop, so work done only on the first frame is not counted.
    b.engine.Step(1.0 / 60);
    for (auto _ : state) b.engine.Step(1.0 / 60);
    // Three components per object, so Arg(1000) divides the frame among 3000 items.
    PerItem(state, objects * 3.0);
}
BENCHMARK(BM_IdleComponents)->Arg(1000);

void BM_WaitingRoutines(benchmark::State& state) {
    Bench b;
    Idle& owner = b.engine.CreateObject("owner").AddComponent<Idle>();
    const int routines = static_cast<int>(state.range(0));
    // One owner holds all the routines, so its single OnUpdate adds little to the per-routine
    // figure.
    for (int i = 0; i < routines; ++i) owner.StartRoutine(owner.WaitLong());
    b.engine.Step(1.0 / 60);
    for (auto _ : state) b.engine.Step(1.0 / 60);
    PerItem(state, routines);
}
BENCHMARK(BM_WaitingRoutines)->Arg(10000);

void BM_RunningTweens(benchmark::State& state) {
    Bench b;
    const int tweens = static_cast<int>(state.range(0));
    for (int i = 0; i < tweens; ++i) {
        GameObject& o = b.engine.CreateObject("t");
        b.engine.tweens().MoveLocal(o, {1, 2, 3}, 2).SetEase(Ease::OutSine).SetLoops(-1, LoopType::PingPong);
    }
    b.engine.Step(1.0 / 60);
    for (auto _ : state) b.engine.Step(1.0 / 60);
    PerItem(state, tweens);
}
BENCHMARK(BM_RunningTweens)->Arg(1000);

}  // namespace
}  // namespace kr

BENCHMARK_MAIN();
