/*
 * Turns SDL events and polled device state into game input. Poll drains the event queue, and
 * Handle sends window, key, pointer and controller events to the engine, the device or the pointer
 * handlers. A pointer press is offered to the press filter, then the driving controls, then the
 * UI. OnInput updates the touch controls and then lets Drive merge keyboard, pads and touch into
 * one input for the van.
 */
#include "engine/device/sdl_input.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/vehicle.h"

namespace kr {

namespace {

constexpr int64_t kMouse = -1;  // the mouse's pointer id; touches use their finger ids

// Scales to -1..1; the clamp is for -32768, which falls just below -1. A reading of 4000 is about
// 0.12 and counts as zero, while values past the dead zone are passed on unscaled, so the output
// starts at 0.15.
float Axis(Sint16 v) {
    const float f = static_cast<float>(v) / 32767.0f;
    // A small dead zone keeps a resting stick from steering.
    return std::fabs(f) < 0.15f ? 0.0f : std::clamp(f, -1.0f, 1.0f);
}

}  // namespace

// Reading clears the request, so one press yields one screenshot.
bool SdlInput::TakeScreenshotRequest() {
    const bool asked = screenshot_;
    screenshot_ = false;
    return asked;
}

Vec2 SdlInput::FromWindow(int x, int y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    video_.WindowSize(&ww, &wh);
    video_.DrawableSize(&dw, &dh);
    // Mouse positions come in window units from the top; the UI wants drawable pixels from the bottom.
    const float sx = ww > 0 ? static_cast<float>(dw) / ww : 1, sy = wh > 0 ? static_cast<float>(dh) / wh : 1;
    // In an 800x600 window with a 1600x1200 drawable, (100,50) becomes (200,1100).
    return {x * sx, dh - y * sy};
}

Vec2 SdlInput::FromTouch(float x, float y) const {
    int dw = 1, dh = 1;
    video_.DrawableSize(&dw, &dh);
    // SDL gives finger positions as 0..1 of the window from the top, so (0.25,0.25) on a 1600x1200
    // drawable becomes (400,900).
    return {x * dw, (1 - y) * dh};
}

void SdlInput::Poll(Engine& engine) {
    // Made here because it needs the engine, and before any event is handled, since the pointer
    // handlers use it without a check.
    if (!pointer_) pointer_ = std::make_unique<PointerInput>(engine);
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(engine, e);
}

void SdlInput::OnInput(Engine& engine) {
    SDL_ShowCursor(Cursor::visible ? SDL_ENABLE : SDL_DISABLE);
    // Must come before Drive, which reads the steering and pedals from touch_.
    touch_.Update(engine, engine.time().realDeltaTime);
    Drive(engine);
}

void SdlInput::Handle(Engine& engine, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(engine, e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e.key);
            break;
        // SDL can also report a touch as a mouse event marked SDL_TOUCH_MOUSEID. The mouse cases
        // skip those, or one finger would press twice under two pointer ids.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                PointerDown(engine, kMouse, FromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
                PointerMove(engine, kMouse, FromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                PointerUp(engine, kMouse, FromWindow(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
            PointerDown(engine, e.tfinger.fingerId, FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            PointerMove(engine, e.tfinger.fingerId, FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            PointerUp(engine, e.tfinger.fingerId, FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        // In this event "which" is a device index; in the removal event it is an instance id.
        case SDL_CONTROLLERDEVICEADDED:
            device_.OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            device_.CloseController(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK)
                DeviceKeyEvent(DeviceKey::Back, kPad, down);
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) DeviceKeyEvent(DeviceKey::Pause, kPad, down);
            break;
        }
        default:
            break;
    }
}

void SdlInput::HandleWindow(Engine& engine, const SDL_WindowEvent& w) {
    if (w.event == SDL_WINDOWEVENT_FOCUS_LOST || w.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        unfocused_ = w.event == SDL_WINDOWEVENT_FOCUS_LOST;
    if (w.event == SDL_WINDOWEVENT_MINIMIZED || w.event == SDL_WINDOWEVENT_HIDDEN) hidden_ = true;
    if (w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_SHOWN) hidden_ = false;
    // Losing focus sends the app to the background, as a phone's home button does. Only a pause this
    // layer made is lifted again: one an advertisement made is the advertisement's to end.
    if (w.event == SDL_WINDOWEVENT_FOCUS_LOST && !engine.appPaused()) {
        engine.SetAppPaused(true);
        // Set only when this code made the pause, so regaining focus leaves a pause that was
        // already there in place.
        pausedByFocus_ = true;
    } else if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED && pausedByFocus_) {
        pausedByFocus_ = false;
        engine.SetAppPaused(false);
    }
}

void SdlInput::HandleKey(const SDL_KeyboardEvent& key) {
    // Auto-repeat would otherwise arrive as more key-down events for a key that is simply held.
    if (key.repeat) return;
    const bool down = key.state == SDL_PRESSED;
    switch (key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            DeviceKeyEvent(DeviceKey::Back, kKeyboard, down);
            break;
        case SDLK_p:
            DeviceKeyEvent(DeviceKey::Pause, kKeyboard, down);
            break;
        case SDLK_F12:
            if (down) screenshot_ = true;
            break;
        default:
            break;
    }
}

// Tracks keyboard and pad separately for each device key. A press is passed on when its source
// goes from up to down, and the release only when both sources are up: letting go of the pad's
// button while Escape is held keeps Back held.
void SdlInput::DeviceKeyEvent(DeviceKey key, Source source, bool down) {
    bool(&sources)[2] = held_[static_cast<int>(key)];
    // Only presses are blocked. Releases still pass, so a key that was down before the block does
    // not stay held.
    if (down && keyBlocked_ && keyBlocked_()) return;
    if (down && !sources[source]) device_.PressKey(key);
    sources[source] = down;
    if (!sources[kKeyboard] && !sources[kPad]) device_.ReleaseKey(key);
}

// The first taker wins: a press claimed by the filter or the driving controls does not reach the
// UI.
void SdlInput::PointerDown(Engine& engine, int64_t id, Vec2 screen) {
    if (pressFilter_ && pressFilter_(screen)) return;
    if (touch_.Down(engine, id, screen)) return;
    // The UI follows one pointer at a time.
    if (uiPointer_) return;
    uiPointer_ = id;
    pointer_->Down(screen);
}

void SdlInput::PointerMove(Engine& engine, int64_t id, Vec2 screen) {
    // Moves are offered to the driving controls whoever owns the pointer; the UI gets only those
    // of the pointer it follows.
    touch_.Move(engine, id, screen);
    if (uiPointer_ == id) pointer_->Move(screen);
}

void SdlInput::PointerUp(Engine& engine, int64_t id, Vec2 screen) {
    if (touch_.Up(engine, id)) return;
    // An empty uiPointer_ is unequal to every id, so a release with no UI press behind it stops
    // here.
    if (uiPointer_ != id) return;
    uiPointer_.reset();
    pointer_->Up(screen);
}

// Reads the current key state instead of events. Opposite keys cancel out, and scancodes go by
// position on the keyboard, so the WASD block stays in place on other layouts.
DriveInput SdlInput::Keys() const {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    DriveInput in;
    in.throttle = (k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W] ? 1.0f : 0.0f) -
                  (k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S] ? 1.0f : 0.0f);
    in.steering = (k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D] ? 1.0f : 0.0f) -
                  (k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A] ? 1.0f : 0.0f);
    in.brake = k[SDL_SCANCODE_SPACE] ? 1.0f : 0.0f;
    return in;
}

// With several pads, the strongest throttle and steering win separately. The triggers subtract, so
// 0.8 right and 0.2 left give 0.6; a direction on the pad's cross overrides the stick.
DriveInput SdlInput::Pad() const {
    DriveInput in;
    for (SDL_GameController* c : device_.controllers()) {
        // The right trigger drives, the left one reverses; the stick or the pad steers; A brakes.
        const float gas = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        const float back = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        float steer = Axis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) steer = -1;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) steer = 1;
        if (std::fabs(gas - back) > std::fabs(in.throttle)) in.throttle = gas - back;
        if (std::fabs(steer) > std::fabs(in.steering)) in.steering = steer;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A)) in.brake = 1;
    }
    return in;
}

// The strongest source wins each axis with its sign kept, so 0.4 on the keys and -1 on the pad
// give -1; sources are not added up.
DriveInput SdlInput::Combine(DriveInput keys, DriveInput pad, const TouchDrive& touch, float speedKmh) {
    auto strongest = [](float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; };
    DriveInput out;
    out.throttle = strongest(keys.throttle, pad.throttle);
    out.steering = strongest(strongest(keys.steering, pad.steering), touch.steering());
    out.brake = std::max(keys.brake, pad.brake);
    if (touch.gasHeld()) out.throttle = 1;
    // The brake pedal stops the van, then backs it up, as in most phone driving games.
    if (touch.brakeHeld()) {
        // At 30 km/h the pedal brakes; at 2 or below it sets the throttle to -1, which also
        // overrides a gas pedal held at the same time.
        if (speedKmh > 2)
            out.brake = 1;
        else
            out.throttle = -1;
    }
    out.steering = std::clamp(out.steering, -1.0f, 1.0f);
    return out;
}

void SdlInput::Drive(Engine& engine) {
    VehicleController* van = engine.FindComponent<VehicleController>();
    if (!van || !van->isActiveAndEnabled() || !van->inputEnabled()) return;
    const DriveInput in = Combine(Keys(), Pad(), touch_, van->speedKmh());
    // Sent even when everything is at rest, so letting go of the controls puts the van's input
    // back to zero.
    van->SetInput(in.throttle, in.steering, in.brake);
}

}  // namespace kr
