// The vehicle controller's inputs and switch; the driving itself is the physics world's (vehicle_rig).
#include <algorithm>

#include "engine/physics/physics_world.h"
#include "platform/vehicle.h"

namespace kr {
namespace {
// One mode for the whole process, not one per vehicle. As a function's static it is set up on
// first use, so code running during static initialisation can call this too.
ControlMode& Mode() {
    static ControlMode mode = ControlMode::SteeringWheel;
    return mode;
}
float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
// Kept for its initialiser, which registers the names and values; the pointer itself is not read
// here.
[[maybe_unused]] const EnumInfo* kControlModeEnum =
    RegisterEnum<ControlMode>("ControlMode", {{"SteeringWheel", 0}, {"TouchButtons", 1}, {"Tilt", 2}});
}  // namespace

KR_REGISTER(VehicleController)

void VehicleController::Describe(TypeBuilder<VehicleController>& t) {
    t.Method("SetInputEnabled", &VehicleController::SetInputEnabled)
        .Method("SetInput", &VehicleController::SetInput)
        .Field("inputEnabled", &VehicleController::inputEnabled_);
}

// The values stay until the next call, and switching the input off doesn't clear them: the rig
// just ignores them meanwhile. SetInput(1.5, -2, -0.3) stores 1, -1 and 0.
void VehicleController::SetInput(float throttle, float steering, float brake) {
    throttle_ = Clamp(throttle, -1, 1);
    steering_ = Clamp(steering, -1, 1);
    brake_ = Clamp(brake, 0, 1);
}

void VehicleController::SetInputEnabled(bool enabled) { inputEnabled_ = enabled; }

float VehicleController::speedKmh() const {
    auto* w = PhysicsWorld::Of(engine());
    return w ? w->SpeedKmh(*this) : 0.0f;
}

int VehicleController::wheelsOnGround() const {
    auto* w = PhysicsWorld::Of(engine());
    return w ? w->WheelsOnGround(*this) : 0;
}

void VehicleController::SetControlMode(ControlMode mode) { Mode() = mode; }
ControlMode VehicleController::controlMode() { return Mode(); }

void VehicleController::OnEnable() {
    if (auto* w = PhysicsWorld::Of(engine())) w->Track(*this);
}
void VehicleController::OnDisable() {
    if (auto* w = PhysicsWorld::Of(engine())) w->Forget(*this);
}

// Each wheel's visual child takes the wheel's pose: it steers, spins and rides the suspension.
GameObject* VehicleController::WheelVisual(size_t wheel, const std::string& name) {
    if (name.empty()) return nullptr;
    if (visuals_.size() <= wheel) visuals_.resize(wheel + 1);
    GameObject* visual = visuals_[wheel].get();
    // The remembered child is reused only while it keeps its name and still sits somewhere below
    // this object; a renamed or moved one is looked up again.
    if (visual && visual->name() == name)
        for (const GameObject* above = visual->parent(); above; above = above->parent())
            if (above == &gameObject()) return visual;
    visual = gameObject().FindChild(name);
    // A failed search is stored as null, so the next update searches again.
    visuals_[wheel] = visual;
    return visual;
}

void VehicleController::OnLateUpdate() {
    auto* w = PhysicsWorld::Of(engine());
    if (!w) return;
    // The order must match the rig's default wheels, because the index also picks the pose.
    static const std::vector<std::string> defaults{"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    size_t count = def_.wheels.empty() ? defaults.size() : def_.wheels.size();
    for (size_t i = 0; i < count; ++i) {
        const std::string& name = def_.wheels.empty() ? defaults[i] : def_.wheels[i].visual;
        GameObject* visual = WheelVisual(i, name);
        Vec3 p;
        Quat q;
        // Without a visual or a pose the wheel is skipped, and a visual keeps its last place.
        if (!visual || !w->WheelPose(*this, int(i), &p, &q)) continue;
        visual->transform().SetPosition(p);
        visual->transform().SetRotation(q);
    }
}

}  // namespace kr
