#pragma once
// The windowed game's input, read at the start of every frame (the engine's input phase): SDL's events
// for the window (focus pauses the app as a phone does; closing it quits), the keyboard (arrows and WASD
// drive, Space brakes, Esc is the back key, P pauses, F12 asks for a screenshot), the mouse and touches
// (to the driving controls first, else to the UI's pointer input) and game controllers (triggers and
// stick drive, B or Back is the back key, Start pauses; they rumble for vibrations).
#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <optional>

#include "engine/device/sdl_device.h"
#include "engine/device/sdl_touch_drive.h"
#include "engine/device/sdl_video.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

// What the keys and pads ask of the van this frame.
struct DriveInput {
    float throttle = 0, steering = 0, brake = 0;
};

class SdlInput : public EngineSystem {
public:
    SdlInput(SdlVideo& video, SdlDevice& device) : video_(video), device_(device) {}
    void OnInput(Engine& engine) override;

    bool quitRequested() const { return quit_; }
    // True once per F12 press.
    bool TakeScreenshotRequest();
    const TouchDrive& touchDrive() const { return touch_; }
    // Sees every press first (screen pixels from the bottom left); a press it takes (returns true for)
    // reaches neither the driving controls nor the UI, nor do its moves and release.
    void SetPressFilter(std::function<bool(Vec2)> filter) { pressFilter_ = std::move(filter); }

    // Keyboard, pad and touch combined; the brake pedal reverses once the van stands.
    static DriveInput Combine(DriveInput keys, DriveInput pad, const TouchDrive& touch, float speedKmh);
    // Calls the level controller's pause button by name, when a level is running.
    static void PressPause(Engine& engine);

private:
    void Handle(Engine& engine, const SDL_Event& e);
    void HandleKey(Engine& engine, const SDL_KeyboardEvent& key);
    void HandleWindow(Engine& engine, const SDL_WindowEvent& w);
    void PointerDown(Engine& engine, int64_t id, Vec2 screen);
    void PointerMove(Engine& engine, int64_t id, Vec2 screen);
    void PointerUp(Engine& engine, int64_t id, Vec2 screen);
    Vec2 FromWindow(int x, int y) const;
    Vec2 FromTouch(float x, float y) const;
    DriveInput Keys() const;
    DriveInput Pad() const;
    void Drive(Engine& engine);

    SdlVideo& video_;
    SdlDevice& device_;
    TouchDrive touch_;
    std::unique_ptr<PointerInput> pointer_;
    std::function<bool(Vec2)> pressFilter_;
    std::optional<int64_t> uiPointer_;  // the pointer the UI follows; others may drive
    bool escapeHeld_ = false, padBackHeld_ = false;
    bool quit_ = false, screenshot_ = false;
    bool pausedByFocus_ = false;
};

}  // namespace kr
