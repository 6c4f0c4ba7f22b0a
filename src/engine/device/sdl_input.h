#pragma once
// The windowed game's input. Before every frame Poll reads SDL's events: the window's (focus pauses the
// app as a phone does; closing it quits), key and pad button presses (Esc, or the pad's B or Back, is the
// back key; P, or Start, the pause key; F12 asks for a screenshot), each press counted once even when it
// is let go before the frame, key repeats never; the mouse and touches (to the driving controls first,
// else to the UI's pointer input), a tap counting even when it ends before the frame. In the frame's input
// phase the held keys and sticks drive the van (arrows and WASD, Space brakes; triggers and stick; pads
// rumble for vibrations).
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
    // Every event SDL has queued; the keys' presses are seen by the game from the next input phase on.
    void Poll(Engine& engine);
    void OnInput(Engine& engine) override;

    bool quitRequested() const { return quit_; }
    // The window has lost the focus or is minimised or hidden: nobody is watching it.
    bool inBackground() const { return unfocused_ || hidden_; }
    // True once per F12 press.
    bool TakeScreenshotRequest();
    const TouchDrive& touchDrive() const { return touch_; }
    // Sees every press first (screen pixels from the bottom left); a press it takes (returns true for)
    // reaches neither the driving controls nor the UI, nor do its moves and release.
    void SetPressFilter(std::function<bool(Vec2)> filter) { pressFilter_ = std::move(filter); }
    // True while something drawn over the game (an advertisement, a consent form) covers it: key and pad
    // presses made then do not reach the game.
    void SetKeyBlocker(std::function<bool()> blocked) { keyBlocked_ = std::move(blocked); }

    // Keyboard, pad and touch combined; the brake pedal reverses once the van stands.
    static DriveInput Combine(DriveInput keys, DriveInput pad, const TouchDrive& touch, float speedKmh);

private:
    void Handle(Engine& engine, const SDL_Event& e);
    void HandleKey(const SDL_KeyboardEvent& key);
    enum Source { kKeyboard = 0, kPad = 1 };
    // A key of the device went down or up on one source; the other source may hold it as well.
    void DeviceKeyEvent(DeviceKey key, Source source, bool down);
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
    std::function<bool()> keyBlocked_;
    std::optional<int64_t> uiPointer_;  // the pointer the UI follows; others may drive
    bool held_[2][2] = {};              // [DeviceKey][Source]
    bool quit_ = false, screenshot_ = false;
    bool pausedByFocus_ = false;
    bool unfocused_ = false, hidden_ = false;
};

}  // namespace kr
