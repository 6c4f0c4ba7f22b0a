#pragma once
// The autopilot at the wheel: every frame it drives the van "Police_Van" of the loaded level towards
// the current target ("ParkingPoint" while the run state's arrowFollow is set, else "DeliveryPoint",
// found by name each time as the navigation pointer finds it). It acts only through the vehicle
// controller's throttle, brake and steering, and waits while a stop holds the van, while the level is
// frozen or over, and while the van's input is off.
#include <string>

#include "autopilot/autopilot_path.h"
#include "autopilot/autopilot_recovery.h"
#include "autopilot/autopilot_steering.h"
#include "autopilot/autopilot_traffic.h"
#include "navigation/route_planner.h"
#include "platform/engine.h"

namespace kr {

class VehicleController;
struct VehicleDef;

class VanAutopilot : public EngineSystem {
public:
    explicit VanAutopilot(SpeedLimits limits = {});

    // One frame: plans when the target moved or the van left its line, then steers and holds speed.
    void Tick(Engine& engine);
    void OnInput(Engine& engine) override { Tick(engine); }
    // Lets go of the controls (throttle, steering and brake back to nothing).
    void Release(Engine& engine);

    // What it is doing, for progress lines: "waiting", "driving", "recovering".
    const char* activity() const { return activity_; }
    // Metres left along the drive line; 0 without one.
    float metresLeft() const { return path_.empty() ? 0 : path_.Remaining(path_.progress()); }
    const RoutePath& path() const { return path_; }
    int recoveries() const { return recovery_.recoveries(); }

private:
    bool CanDrive(const Engine& engine, GameObject& van, const VehicleController& vehicle) const;
    void Drive(Engine& engine, GameObject& van, VehicleController& vehicle, Vec3 target);
    void Follow(const Engine& engine, VehicleController& vehicle, const VanState& van, float dt);
    bool NeedsPlan(const VanState& van, Vec3 target) const;
    float TurnSpeed(const VehicleDef& def, float steer, float speed) const;
    static VanState StateOf(GameObject& van, const VehicleController& vehicle);

    SpeedLimits limits_;
    RoutePlanner planner_;
    RoutePath path_;
    TrafficAwareness traffic_;
    StuckRecovery recovery_;
    DriveController steering_;
    Vec3 plannedFor_;
    ObjectId van_;
    const char* activity_ = "waiting";
};

}  // namespace kr
