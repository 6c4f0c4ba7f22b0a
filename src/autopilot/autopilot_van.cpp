#include "autopilot/autopilot_van.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "navigation/city_network.h"
#include "navigation/ground.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace kr {
namespace {

using ground::Flat;

constexpr float kKmh = 3.6f;
// A target that moves further than this, or a van this far off its line, gets a new drive line.
constexpr float kTargetMoved = 1;
constexpr float kOffLine = 10;
// Sideways acceleration the van may pull in a turn (m/s²): well short of what tips it over.
constexpr float kSideways = 4.5f;
// Speed while the point aimed at lies beside or behind the van: a slow full-lock turn.
constexpr float kTurnRound = 3;

bool Held(const GameObject& van) {
    const auto* body = van.GetComponent<Rigidbody>();
    return body && body->isKinematic();
}

void Apply(VehicleController& vehicle, const VehicleCommand& c) {
    vehicle.SetInput(c.throttle, c.steer, c.brake);
}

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
    s.right = ground::RightOf(s.forward);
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
    }
    if (recovery_.recovering()) {
        activity_ = "recovering";
        Apply(vehicle, recovery_.Command());
        recovery_.Observe(dt, s.position, true, 0);
        return;
    }
    activity_ = "driving";
    Follow(engine, vehicle, s, dt);
}

// Pure pursuit along the line at the speed its corners, the wheels' turn and the traffic allow.
void VanAutopilot::Follow(const Engine& engine, VehicleController& vehicle, const VanState& s, float dt) {
    float progress = path_.Track(s.position);
    Vec3 aim = path_.PointAt(progress + DriveController::LookAhead(s.speed));
    float steer = steering_.SteerTowards(s, aim);
    float wanted = std::min(path_.SpeedAt(progress), TurnSpeed(vehicle.def(), steer, s.speed));
    if (Dot(aim - s.position, s.forward) < 0.5f) wanted = std::min(wanted, kTurnRound);
    float cap = traffic_.SpeedCap(engine, path_, s, wanted, dt);
    if (traffic_.deadlocked()) {
        traffic_.MadeRoom();
        recovery_.BackOff();
    }
    recovery_.Observe(dt, s.position, cap > 1 && !traffic_.waiting(), steer);
    Apply(vehicle, DriveController::HoldSpeed(s, cap, steer));
}

// However the line was planned, the turn the wheels make now caps the speed, so the van never leans
// into a tight turn at speed.
float VanAutopilot::TurnSpeed(const VehicleDef& def, float steer, float speed) const {
    float wheel = std::fabs(steering_.WheelDegrees(steer, speed)) / ground::kDegreesPerRadian;
    if (wheel < 0.01f) return 1e9f;
    return std::sqrt(kSideways * (def.frontAxle - def.rearAxle) / std::tan(wheel));
}

}  // namespace kr
