#pragma once
// The on-screen driving controls of the gameplay HUD, as the global control mode says: in steering-wheel
// mode the HUD's wheel turns with a drag and springs back when let go; in touch-button mode left and
// right arrows (drawn by the overlay) steer. The gas and brake pedals work in both; a control is brighter
// while held. The controls show and take touches only while the level controller's HUD canvas is on.
// The HUD parts are found through the level controller's fields by name (`canvas`, `steering`, `gas`,
// `brake`), so the engine needs none of the game's code.
#include <cstdint>
#include <map>

#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

class TouchDrive {
public:
    static constexpr float kWheelLockDegrees = 135;  // the wheel's turn at full steering
    static constexpr float kSpringDegreesPerSecond = 540;

    // A pointer went down (screen pixels, y up; `id` tells the pointers apart). True when it landed on a
    // driving control, which then holds it until it goes up.
    bool Down(Engine& engine, int64_t id, Vec2 screen);
    void Move(Engine& engine, int64_t id, Vec2 screen);
    // True when the pointer was held by a driving control.
    bool Up(Engine& engine, int64_t id);
    // Once a frame, before the vehicle reads the controls: springs the wheel back, shows the pressed
    // looks and the wheel's turn.
    void Update(Engine& engine, double realDelta);

    // −1..1, positive right.
    float steering() const;
    bool gasHeld() const { return held(Control::Gas); }
    bool brakeHeld() const { return held(Control::Brake); }
    // Whether the controls are on the screen this frame, and which layout.
    bool shown() const { return shown_; }
    bool touchButtons() const { return touchButtons_; }
    // The touch-button arrows, in screen pixels (for the overlay).
    Rect leftArrow() const { return leftArrow_; }
    Rect rightArrow() const { return rightArrow_; }
    bool leftHeld() const { return held(Control::Left); }
    bool rightHeld() const { return held(Control::Right); }
    float wheelDegrees() const { return wheelDegrees_; }

private:
    enum class Control { Wheel, Gas, Brake, Left, Right };
    struct Parts {
        GameObject* steering = nullptr;
        GameObject* gas = nullptr;
        GameObject* brake = nullptr;
        bool shown = false;
    };
    Parts FindParts(Engine& engine);
    // The level's script (by its type name: this layer knows no game types), held by its object.
    Component* Level(Engine& engine);
    bool held(Control c) const;
    void Refresh(Engine& engine);
    void ShowPressed(GameObject* part, bool pressed);
    float PointerAngle(Vec2 screen) const;

    std::map<int64_t, Control> pointers_;
    std::map<uint64_t, float>
        restingAlpha_;  // a HUD part's own alpha while it is shown pressed, by object id
    Parts parts_;
    ObjectRef level_;
    bool shown_ = false, touchButtons_ = false;
    Rect leftArrow_, rightArrow_;
    Vec2 wheelCentre_;
    float wheelDegrees_ = 0;
    float grabDegrees_ = 0, grabPointer_ = 0;  // the wheel's and the pointer's angle when the drag began
};

}  // namespace kr
