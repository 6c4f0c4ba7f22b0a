// How the van drives, as a player feels it: the police van on flat ground, driven with the controls a
// keyboard gives (full throttle, full brake, full lock, nothing), on the fixed 1/60 s physics step. It
// prints the figures (0–50 km/h, the stop from 50 km/h, the coast with the throttle let go, the lean at
// full lock at 30 km/h, a 0.8 s tap of a steering key at 50 km/h, the turning circle at full lock at 20, 36
// and 50 km/h and how long full lock takes to turn through a street corner at 36 km/h) and then times one
// second of driving.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "engine/physics/physics_world.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "platform/vehicle.h"
#include "scenes/city/van.h"

namespace kr {
namespace {

constexpr double kStep = 1.0 / 60;
constexpr float kWalkingPaceKmh = 6;

struct Track {
    Track() {
        GameObject& ground = engine.CreateObject("Terrain");
        ground.transform().SetLocalPosition({0, -0.5f, 0});
        ColliderDef d;
        d.size = {3000, 1, 3000};
        ground.AddComponent<Collider>(d);
        van = BuildPoliceVan(engine, {0, 1.2f, -1000}, 0);
        Run(1.5, [] { return false; });  // settles on its wheels
    }
    VehicleController& controller() { return *van.controller; }
    float Speed() { return controller().speedKmh(); }
    Vec3 Position() { return van.van->transform().position(); }
    float Heading() {
        Vec3 f = van.van->transform().forward();
        return std::atan2(f.x, f.z) * 180 / 3.14159265f;
    }
    float Lean() {
        float up = std::clamp(van.van->transform().up().y, -1.0f, 1.0f);
        return std::acos(up) * 180 / 3.14159265f;
    }
    // Steps until `done` holds or `limit` seconds pass; the seconds it took.
    double Run(double limit, const std::function<bool()>& done) {
        double t = 0;
        while (t < limit && !done()) {
            engine.Step(kStep);
            t += kStep;
        }
        return t;
    }
    double Drive(float throttle, float steer, float brake, double limit, const std::function<bool()>& done) {
        controller().SetInput(throttle, steer, brake);
        return Run(limit, done);
    }
    void Stop() {
        Drive(0, 0, 1, 20, [&] { return std::fabs(Speed()) < 0.3f; });
    }
    void UpTo(float kmh) {
        Drive(1, 0, 0, 30, [&] { return Speed() >= kmh; });
    }

    Trace trace;
    Log log{trace};
    Engine engine{{}, log, trace};
    std::unique_ptr<PhysicsWorld> physics = CreatePhysics(engine);
    PoliceVan van;
};

// Full lock at a held speed (the throttle eased to keep it, as a player does round a corner): the
// turning circle's diameter from the yaw rate once the turn has settled, the seconds to turn through 90°
// from straight ahead, and the most the body leaned.
struct Cornering {
    float diameter = 0;
    float speedKmh = 0;  // the mean speed on the circle
    double quarterTurn = 0;
    float lean = 0;
};

Cornering CornerAt(float kmh) {
    Track t;
    t.UpTo(kmh);
    Cornering c;
    const float heading0 = t.Heading();
    auto turned = [&] {
        float d = std::fabs(t.Heading() - heading0);
        return d > 180 ? 360 - d : d;
    };
    auto hold = [&] {
        const float error = kmh - t.Speed();
        t.controller().SetInput(std::clamp(error * 0.5f, 0.0f, 1.0f), 1,
                                std::clamp(-error * 0.2f, 0.0f, 1.0f));
    };
    double elapsed = 0;
    while (elapsed < 6 && turned() < 90) {
        hold();
        t.engine.Step(kStep);
        elapsed += kStep;
        c.lean = std::max(c.lean, t.Lean());
    }
    c.quarterTurn = turned() >= 90 ? elapsed : -1;
    // A further second on the circle: its radius is the speed over the yaw rate.
    float from = t.Heading(), speed = 0, swept = 0;
    for (int i = 0; i < 60; ++i) {
        hold();
        t.engine.Step(kStep);
        float now = t.Heading(), d = now - from;
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        swept += std::fabs(d);
        from = now;
        speed += std::fabs(t.Speed()) / 3.6f / 60;
        c.lean = std::max(c.lean, t.Lean());
    }
    const float yawRate = swept * 3.14159265f / 180;  // radians over the second
    c.diameter = yawRate > 0 ? 2 * speed / yawRate : 0;
    c.speedKmh = speed * 3.6f;
    return c;
}

void PrintCornering() {
    for (float kmh : {20.0f, 36.0f, 50.0f}) {
        Cornering c = CornerAt(kmh);
        std::printf(
            "full lock at %2.0f km/h           %6.1f m turning circle (at %4.1f km/h), 90 deg in %5.2f s, "
            "lean %4.1f deg\n",
            kmh, c.diameter, c.speedKmh, c.quarterTurn, c.lean);
    }
}

// Each figure on a fresh track, so no manoeuvre starts where the last one left the van.
void PrintFigures() {
    double zeroTo50 = 0;
    float braking = 0;
    {
        Track t;
        zeroTo50 = t.Drive(1, 0, 0, 30, [&] { return t.Speed() >= 50; });
        Vec3 from = t.Position();
        t.Stop();
        braking = (t.Position() - from).Length();
    }
    double coast = 0;
    float coastMetres = 0;
    {
        Track t;
        t.UpTo(50);
        Vec3 from = t.Position();
        coast = t.Drive(0, 0, 0, 120, [&] { return t.Speed() < kWalkingPaceKmh; });
        coastMetres = (t.Position() - from).Length();
    }
    float lean = 0;
    {
        Track t;
        t.UpTo(30);
        t.controller().SetInput(0.3f, 1, 0);
        t.Run(6, [&] {
            lean = std::max(lean, t.Lean());
            return false;
        });
    }
    // A steering key tapped for 0.8 s at 50 km/h: how far sideways the van has gone 1.5 s after the tap
    // began, and how far it turned.
    float sideways = 0, turned = 0;
    {
        Track t;
        t.UpTo(50);
        Vec3 f0 = t.van.van->transform().forward();
        Vec3 right{f0.z, 0, -f0.x};
        Vec3 from = t.Position();
        float heading0 = t.Heading();
        t.Drive(0.3f, 1, 0, 0.8, [] { return false; });
        t.Drive(0.3f, 0, 0, 0.7, [] { return false; });
        sideways = Dot(t.Position() - from, right);
        turned = t.Heading() - heading0;
    }
    // The same tap at walking pace: how far the van turns.
    float slowTurn = 0;
    {
        Track t;
        t.UpTo(8);
        float heading0 = t.Heading();
        t.Drive(0.2f, 1, 0, 0.8, [] { return false; });
        slowTurn = t.Heading() - heading0;
    }
    std::printf("0-50 km/h                      %6.2f s\n", zeroTo50);
    std::printf("braking from 50 km/h           %6.2f m\n", braking);
    std::printf("coast 50 km/h -> %2.0f km/h        %6.2f s  %6.1f m\n", kWalkingPaceKmh, coast, coastMetres);
    std::printf("lean at full lock at 30 km/h   %6.2f deg\n", lean);
    std::printf("0.8 s steer tap at 50 km/h     %6.2f m sideways after 1.5 s, %5.1f deg turned\n", sideways,
                turned);
    std::printf("0.8 s steer tap at 8 km/h      %6.1f deg turned\n", slowTurn);
}

// What a second of a van weaving along costs the physics world (60 steps).
void BM_DrivingSecond(benchmark::State& state) {
    Track t;
    t.UpTo(40);
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i, ++frame) {
            t.controller().SetInput(0.6f, (frame / 90) % 2 ? 0.4f : -0.4f, 0);
            t.engine.Step(kStep);
        }
    }
}
BENCHMARK(BM_DrivingSecond)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kr

int main(int argc, char** argv) {
    kr::PrintFigures();
    kr::PrintCornering();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
