#pragma once
// The device layer of the windowed game. What the game is told (reachability, package identifier, the
// back key) and the trace lines stay with the headless device it wraps; this one also does the things for
// real: opens web addresses in the desktop's browser, rumbles game controllers for a vibration and keeps
// the screen saver off when asked.
#include <SDL2/SDL.h>

#include <vector>

#include "engine/device/headless_device.h"
#include "platform/device.h"

namespace kr {

class Log;

class SdlDevice : public Device {
public:
    SdlDevice(HeadlessDevice& base, Log& log) : base_(base), log_(log) {}
    ~SdlDevice() override;
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    Reachability reachability() const override { return base_.reachability(); }
    void Vibrate() override;
    void Rumble(float strength, float seconds) override;
    // http, https and market addresses go to SDL_OpenURL (no shell sees them); others are refused.
    void OpenURL(const std::string& url) override;
    void SetScreenSleep(bool neverSleep) override;
    bool screenNeverSleeps() const override { return base_.screenNeverSleeps(); }
    std::string packageIdentifier() const override { return base_.packageIdentifier(); }
    bool KeyDown(DeviceKey key) const override { return base_.KeyDown(key); }
    bool KeyHeld(DeviceKey key) const override { return base_.KeyHeld(key); }
    void SpendKey(DeviceKey key) override { base_.SpendKey(key); }
    void Quit() override { base_.Quit(); }
    bool quitRequested() const override { return base_.quitRequested(); }

    // The input layer's keys and pads: key presses and releases, and controllers as they come and go.
    void PressKey(DeviceKey key) { base_.PressKey(key); }
    void ReleaseKey(DeviceKey key) { base_.ReleaseKey(key); }
    void SetBackKeyHeld(bool held) { base_.SetBackKeyHeld(held); }
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID instance);
    const std::vector<SDL_GameController*>& controllers() const { return controllers_; }

    // The rule OpenURL applies: a known scheme, something after it, no control characters.
    static bool MayOpen(const std::string& url) { return HeadlessDevice::MayOpen(url); }

private:
    HeadlessDevice& base_;
    Log& log_;
    std::vector<SDL_GameController*> controllers_;
};

}  // namespace kr
