#include "app/autopilot_van.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/GameManager.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace kr {
namespace {

constexpr float kKmh = 3.6f;
// A target that moves further than this, or a van this far off its line, gets a new drive line.
constexpr float kTargetMoved = 1;
constexpr float kOffLine = 10;
// Sideways acceleration the van may pull in a turn (m/s²): well short of what tips it over.
constexpr float kSideways = 4.5f;
// Speed while the point aimed at lies beside or behind the van: a slow full-lock turn.
constexpr float kTurnRound = 3;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

bool Held(const GameObject& van) {
    const auto* body = van.GetComponent<Rigidbody>();
    return body && body->isKinematic();
}

void Apply(VehicleController& vehicle, const VehicleCommand& c) { vehicle.SetInput(c.throttle, c.steer, c.brake); }

}  // namespace

VanAutopilot::VanAutopilot(SpeedLimits limits)
    : limits_(limits), planner_(MakeRoadNetwork()), traffic_(planner_.roads()) {}

void VanAutopilot::Tick(Engine& engine) {
    activity_ = "waiting";
    GameObject* van = engine.FindByName("Police_Van");
    auto* vehicle = van ? van->GetComponent<VehicleController>() : nullptr;
    if (!vehicle) return;
    if (!(van->id() == van_)) {
        // A new level: nothing learnt on the last one applies.
        van_ = van->id();
        path_ = {};
        traffic_.Reset();
        recovery_.Reset();
        steering_ = DriveController(vehicle->def());
    }
    const char* name = GameManager::Instance().arrowFollow ? "ParkingPoint" : "DeliveryPoint";
    GameObject* target = engine.FindByName(name);
    if (!target || !CanDrive(engine, *van, *vehicle)) {
        // Held at a stop or frozen: stand on the brake, so the van sets off from rest when let go.
        if (vehicle->inputEnabled()) vehicle->SetInput(0, 0, 1);
        static int f2 = 0;
        if (std::getenv("KR_AP_DEBUG") && ++f2 % 60 == 0) {
            const GameManager& run = GameManager::Instance();
            std::fprintf(stderr, "DBG wait target %p input %d held %d win %d over %d time %d ts %.1f paused %d\n", (void*)target,
                         vehicle->inputEnabled(), Held(*van), run.win, run.gameover, run.timeover, engine.time().timeScale, engine.appPaused());
        }
        recovery_.Observe(0, van->transform().position(), false, 0);
        return;
    }
    Drive(engine, *van, *vehicle, target->transform().position());
}

void VanAutopilot::Release(Engine& engine) {
    GameObject* van = engine.FindByName("Police_Van");
    if (auto* vehicle = van ? van->GetComponent<VehicleController>() : nullptr) vehicle->SetInput(0, 0, 0);
}

bool VanAutopilot::CanDrive(const Engine& engine, GameObject& van, const VehicleController& vehicle) const {
    const GameManager& run = GameManager::Instance();
    return vehicle.inputEnabled() && !Held(van) && !run.win && !run.gameover && !run.timeover &&
           engine.time().timeScale > 0 && !engine.appPaused();
}

VanState VanAutopilot::StateOf(GameObject& van, const VehicleController& vehicle) {
    VanState s;
    s.position = Flat(van.transform().position());
    s.forward = Flat(van.transform().forward()).Normalized();
    s.right = {s.forward.z, 0, -s.forward.x};
    s.speed = vehicle.speedKmh() / kKmh;
    return s;
}

bool VanAutopilot::NeedsPlan(const VanState& van, Vec3 target) const {
    if (path_.empty() || Flat(target - plannedFor_).Length() > kTargetMoved) return true;
    return Flat(path_.PointAt(path_.progress()) - van.position).Length() > kOffLine;
}

void VanAutopilot::Drive(Engine& engine, GameObject& van, VehicleController& vehicle, Vec3 target) {
    const float dt = float(engine.time().realDeltaTime * engine.time().timeScale);
    VanState s = StateOf(van, vehicle);
    if (recovery_.TakeReplan() || NeedsPlan(s, target)) {
        path_ = RoutePath(planner_.Plan(s.position, s.forward, target), limits_);
        plannedFor_ = target;
        if (std::getenv("KR_AP_DEBUG")) {
            std::fprintf(stderr, "DBG plan:");
            for (Vec3 p : path_.line().points) std::fprintf(stderr, " (%.1f %.1f)", p.x, p.z);
            std::fprintf(stderr, "\n");
        }
    }
    if (recovery_.recovering()) {
        activity_ = "recovering";
        Apply(vehicle, recovery_.Command());
        recovery_.Observe(dt, s.position, true, 0);
        return;
    }
    activity_ = "driving";
    float progress = path_.Track(s.position);
    Vec3 aim = path_.PointAt(progress + DriveController::LookAhead(s.speed));
    float steer = steering_.SteerTowards(s, aim);
    float wanted = path_.SpeedAt(progress);
    // However the line was planned, the turn the wheels make now caps the speed, so the van never
    // leans into a tight turn at speed.
    const VehicleDef& def = vehicle.def();
    float wheel = std::fabs(steer) * def.maxSteerDegrees * 3.14159265f / 180;
    if (wheel > 0.01f) wanted = std::min(wanted, std::sqrt(kSideways * (def.frontAxle - def.rearAxle) / std::tan(wheel)));
    if (Dot(aim - s.position, s.forward) < 0.5f) wanted = std::min(wanted, kTurnRound);
    float cap = traffic_.SpeedCap(engine, path_, s, wanted, dt);
    recovery_.Observe(dt, s.position, cap > 1 && !traffic_.waiting(), steer);
    Apply(vehicle, DriveController::HoldSpeed(s, cap, steer));
    static bool dbg = std::getenv("KR_AP_DEBUG") != nullptr;
    static int frame = 0;
    if (dbg && ++frame % 30 == 0)
        std::fprintf(stderr, "DBG pos %.1f %.1f fwd %.2f %.2f v %.1f prog %.1f/%.1f aim %.1f %.1f steer %.2f want %.1f cap %.1f\n",
                     s.position.x, s.position.z, s.forward.x, s.forward.z, s.speed, progress, path_.length(), aim.x, aim.z, steer, wanted, cap);
}

}  // namespace kr
