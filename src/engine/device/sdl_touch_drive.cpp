/*
 * Turns pointer presses into steering, gas and brake, and paints the result on the HUD. Down looks
 * the HUD parts up afresh and ties a pointer id to one control; that tie in `pointers_` is what
 * Move, Up and the held queries go by. Move turns the wheel only for the pointer that grabbed it.
 * Update, run each frame, looks the parts up again, lets a free wheel spring back and writes its
 * angle and the pressed alphas to the HUD.
 */
#include "engine/device/sdl_touch_drive.h"

#include <cmath>

#include "platform/render.h"
#include "platform/vehicle.h"

namespace kr {

namespace {

constexpr float kPressedAlpha = 0.85f;

// The generation is part of the key, so a new object in a reused slot doesn't inherit the old
// one's saved alpha. Index 2, generation 3 gives 0x200000003.
uint64_t Key(const GameObject& o) { return (static_cast<uint64_t>(o.id().index) << 32) | o.id().generation; }

GameObject* ObjectField(Engine& engine, Component& c, const char* field) {
    const FieldInfo* f = c.type().FindField(field);
    if (!f || !f->get) return nullptr;
    const Value v = f->get(&c);
    return v.kind == Value::Kind::Object ? engine.Resolve(v.object) : nullptr;
}

Rect RectOf(const GameObject* o) {
    const RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->ScreenRect() : Rect{};
}

bool Usable(const GameObject* o) { return o && o->activeInHierarchy(); }

}  // namespace

// Only the object is remembered; the component is looked up on it at each call, and the whole
// engine is searched when that finds nothing.
Component* TouchDrive::Level(Engine& engine) {
    constexpr const char* kLevelType = "GamePlayScript";
    GameObject* held = level_.get();
    if (Component* level = held ? held->GetComponentByType(kLevelType) : nullptr) return level;
    Component* level = engine.FindComponentByType(kLevelType);
    level_ = level ? &level->gameObject() : nullptr;
    return level;
}

TouchDrive::Parts TouchDrive::FindParts(Engine& engine) {
    Parts p;
    Component* level = Level(engine);
    if (!level || !level->isActiveAndEnabled()) return p;
    GameObject* canvasObject = ObjectField(engine, *level, "canvas");
    const Canvas* canvas = canvasObject ? canvasObject->GetComponent<Canvas>() : nullptr;
    if (!canvas || !canvas->enabled() || !canvasObject->activeInHierarchy()) return p;
    p.steering = ObjectField(engine, *level, "steering");
    p.gas = ObjectField(engine, *level, "gas");
    p.brake = ObjectField(engine, *level, "brake");
    const VehicleController* van = engine.FindComponent<VehicleController>();
    // With no van in the scene the controls still show.
    p.shown = !van || van->inputEnabled();
    return p;
}

void TouchDrive::Refresh(Engine& engine) {
    parts_ = FindParts(engine);
    shown_ = parts_.shown;
    touchButtons_ = VehicleController::controlMode() == ControlMode::TouchButtons;
    // The arrows take the wheel's corner: two round buttons side by side inside the safe margin.
    const Rect wheel = RectOf(parts_.steering);
    // Sizes are set for a screen 720 pixels high. At 1440 the scale is 2, so the arrows are 240
    // wide and start at x 48 and 344.
    const float scale = static_cast<float>(engine.screen().height) / 720.0f;
    const float size = 120 * scale, margin = 24 * scale, gap = 28 * scale;
    leftArrow_ = {margin, margin + 10 * scale, size, size};
    rightArrow_ = {margin + size + gap, margin + 10 * scale, size, size};
    wheelCentre_ = wheel.width > 0 ? wheel.center() : Vec2{margin + 110 * scale, margin + 110 * scale};
    // Hidden controls let go of everything they held.
    if (!shown_) pointers_.clear();
}

// Several pointers may hold the same pedal, so it stays held until the last of them lifts.
bool TouchDrive::held(Control c) const {
    for (const auto& [id, control] : pointers_)
        if (control == c) return true;
    return false;
}

float TouchDrive::PointerAngle(Vec2 screen) const {
    return std::atan2(screen.y - wheelCentre_.y, screen.x - wheelCentre_.x) * 180.0f / 3.14159265f;
}

bool TouchDrive::Down(Engine& engine, int64_t id, Vec2 screen) {
    Refresh(engine);
    if (!shown_) return false;
    auto take = [&](Control c) {
        pointers_[id] = c;
        return true;
    };
    if (Usable(parts_.gas) && RectOf(parts_.gas).Contains(screen)) return take(Control::Gas);
    if (Usable(parts_.brake) && RectOf(parts_.brake).Contains(screen)) return take(Control::Brake);
    if (touchButtons_) {
        if (leftArrow_.Contains(screen)) return take(Control::Left);
        if (rightArrow_.Contains(screen)) return take(Control::Right);
        return false;
    }
    // A second finger on a held wheel is not taken, as it would reset the grab angles under the
    // first.
    if (Usable(parts_.steering) && RectOf(parts_.steering).Contains(screen) && !held(Control::Wheel)) {
        grabDegrees_ = wheelDegrees_;
        grabPointer_ = PointerAngle(screen);
        return take(Control::Wheel);
    }
    return false;
}

void TouchDrive::Move(Engine&, int64_t id, Vec2 screen) {
    auto it = pointers_.find(id);
    if (it == pointers_.end() || it->second != Control::Wheel) return;
    // The wheel follows the pointer's angle about its centre, the short way round each move.
    float delta = PointerAngle(screen) - grabPointer_;
    while (delta > 180) delta -= 360;
    while (delta < -180) delta += 360;
    const float target = grabDegrees_ + delta;
    wheelDegrees_ = std::fmax(-kWheelLockDegrees, std::fmin(kWheelLockDegrees, target));
    // A wheel held at its lock keeps its grip where the pointer is now.
    grabDegrees_ = wheelDegrees_;
    grabPointer_ = PointerAngle(screen);
}

// False also for a pointer that was dropped when the controls were hidden.
bool TouchDrive::Up(Engine&, int64_t id) { return pointers_.erase(id) > 0; }

float TouchDrive::steering() const {
    // Both arrows held cancel out to 0.
    if (touchButtons_) return (rightHeld() ? 1.0f : 0.0f) - (leftHeld() ? 1.0f : 0.0f);
    // The wheel turned anticlockwise (positive degrees on the screen) steers left.
    return -wheelDegrees_ / kWheelLockDegrees;
}

void TouchDrive::ShowPressed(GameObject* part, bool pressed) {
    if (!part) return;
    Image* image = part->GetComponent<Image>();
    if (!image) return;
    const uint64_t key = Key(*part);
    auto it = restingAlpha_.find(key);
    // The alpha is saved only on the first pressed frame; later frames would save the brightened
    // value as the resting one.
    if (pressed && it == restingAlpha_.end()) {
        restingAlpha_[key] = image->color.a;
        image->color.a = kPressedAlpha;
    } else if (!pressed && it != restingAlpha_.end()) {
        image->color.a = it->second;
        restingAlpha_.erase(it);
    }
}

void TouchDrive::Update(Engine& engine, double realDelta) {
    Refresh(engine);
    if (!held(Control::Wheel)) {
        const float step = kSpringDegreesPerSecond * static_cast<float>(realDelta);
        // Stops at 0 rather than swinging past it: at 60 frames a second the step is 9 degrees, so
        // a wheel at 5 goes to 0, not -4.
        wheelDegrees_ =
            std::fabs(wheelDegrees_) <= step ? 0 : wheelDegrees_ - std::copysign(step, wheelDegrees_);
    }
    if (touchButtons_) wheelDegrees_ = 0;
    // When only the van's input is off, the parts are still found but nothing is held, so these
    // calls restore their alphas.
    ShowPressed(parts_.gas, held(Control::Gas));
    ShowPressed(parts_.brake, held(Control::Brake));
    ShowPressed(parts_.steering, held(Control::Wheel));
    if (GameObject* wheel = parts_.steering) {
        wheel->transform().SetLocalEulerAngles({0, 0, wheelDegrees_});
        // In touch-button mode the arrows stand where the wheel was.
        if (Image* image = wheel->GetComponent<Image>()) image->SetEnabled(!touchButtons_);
    }
}

}  // namespace kr
