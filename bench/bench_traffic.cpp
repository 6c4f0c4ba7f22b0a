// What the traffic costs: one fixed step of the manager on the real city with 0, 30, 100 and 200 cars
// (lights, car-following, junction claims, moving the car objects), and a whole headless frame of the
// city with physics, without traffic and with the default 30 cars, to read the traffic's share of it.
// Each iteration is one fixed step (1/60 s of game time); the counters give the cost per car.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/physics/physics_world.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "platform/traffic.h"
#include "scenes/city/city.h"
#include "scenes/city/traffic_builder.h"

namespace kr {
namespace {

struct CityBench {
    explicit CityBench(int cars) {
        city = BuildCity(engine);
        traffic = &AddTraffic(engine, city, cars, kCityTrafficSeed);
        // A minute of driving first, so the cars are spread over the roads and the lights mid-cycle.
        for (int i = 0; i < 3600; ++i) engine.Step(Engine::kFixedStep);
    }
    Trace trace;
    Log log{trace};
    Engine engine{{}, log, trace};
    std::unique_ptr<PhysicsWorld> physics = CreatePhysics(engine);
    CityLayout city;
    TrafficManager* traffic = nullptr;
};

void PerCar(benchmark::State& state, int cars) {
    if (cars > 0)
        state.counters["per_car"] = benchmark::Counter(
            double(state.iterations()) * cars, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TrafficStep(benchmark::State& state) {
    CityBench b(int(state.range(0)));
    for (auto _ : state) b.traffic->Step(Engine::kFixedStep);
    PerCar(state, b.traffic->carCount());
}
BENCHMARK(BM_TrafficStep)->Arg(0)->Arg(30)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_CityFrame(benchmark::State& state) {
    CityBench b(int(state.range(0)));
    for (auto _ : state) b.engine.Step(Engine::kFixedStep);
}
BENCHMARK(BM_CityFrame)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kr

BENCHMARK_MAIN();
