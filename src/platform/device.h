#pragma once
// The device layer: what the phone tells the game and does for it besides drawing and sound.
#include <string>

namespace kr {

enum class Reachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };

// The keys the game reads besides driving: back (Esc, the pad's B or Back) and pause (P, the pad's Start).
enum class DeviceKey { Back = 0, Pause = 1 };

class Device {
public:
    virtual ~Device() = default;
    virtual Reachability reachability() const = 0;
    virtual void Vibrate() = 0;
    // A rumble of the game controllers, `strength` 0..1 for `seconds`, for a knock rather than an alert.
    // Devices without a controller ignore it.
    virtual void Rumble(float strength, float seconds) {
        (void)strength;
        (void)seconds;
    }
    // Opens a web address in the browser or store app. Only http, https and market addresses are opened;
    // others are refused with a log line.
    virtual void OpenURL(const std::string& url) = 0;
    // True: the screen never dims while the game runs.
    virtual void SetScreenSleep(bool neverSleep) = 0;
    virtual bool screenNeverSleeps() const = 0;
    virtual std::string packageIdentifier() const = 0;
    // A key went down this frame / is held. A key held since before the scene loaded, or whose press a
    // control has taken, reads as up until it is let go and pressed again.
    virtual bool KeyDown(DeviceKey key) const = 0;
    virtual bool KeyHeld(DeviceKey key) const = 0;
    // A control has acted on this press: nothing else reads it (the key reads as up until pressed again).
    virtual void SpendKey(DeviceKey key) = 0;
    bool BackKeyDown() const { return KeyDown(DeviceKey::Back); }
    bool BackKeyHeld() const { return KeyHeld(DeviceKey::Back); }
    // Asks the app to quit at the end of the frame.
    virtual void Quit() = 0;
    virtual bool quitRequested() const = 0;
};

}  // namespace kr
