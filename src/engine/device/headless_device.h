#pragma once
// The device layer without a phone: what tests, scenarios and the autopilot run on. It reports what it is
// told (reachability, package identifier, the back key) and writes what it is asked to do to the trace.
#include <string>

#include "engine/device/key_state.h"
#include "platform/device.h"
#include "platform/engine.h"

namespace kr {

class Log;
class Trace;

class HeadlessDevice : public Device, public EngineSystem {
public:
    HeadlessDevice(Trace& trace, Log& log);

    Reachability reachability() const override { return reachability_; }
    void Vibrate() override;  // trace "vibrate"
    // trace "url open URL" for http, https and market addresses; anything else logs
    // "OpenURL refused: URL" and does nothing.
    void OpenURL(const std::string& url) override;
    // The rule OpenURL applies: http, https or market, something after the scheme, no control
    // characters (a line break would forge a trace line).
    static bool MayOpen(const std::string& url);
    void SetScreenSleep(bool neverSleep) override { neverSleep_ = neverSleep; }
    bool screenNeverSleeps() const override { return neverSleep_; }
    std::string packageIdentifier() const override { return packageIdentifier_; }
    bool KeyDown(DeviceKey key) const override { return Key(key).down(); }
    bool KeyHeld(DeviceKey key) const override { return Key(key).held(); }
    void SpendKey(DeviceKey key) override { Key(key).Spend(); }
    void Quit() override;  // trace "quit", once
    bool quitRequested() const override { return quitRequested_; }

    // The input phase of a frame: a key "went down" in the frame after its press.
    void OnInput(Engine&) override { LatchInput(); }
    // What OnInput does, callable without an engine.
    void LatchInput();
    // A key still held when a scene loads is no press in the new scene.
    void OnSceneLoaded(Engine&, const std::string&) override;

    void SetReachability(Reachability reachability) { reachability_ = reachability; }
    void SetPackageIdentifier(std::string id) { packageIdentifier_ = std::move(id); }
    // Key events as they come (a press counts once even when released before the next input phase), or
    // a key's level as a script holds it; seen from the next input phase on.
    void PressKey(DeviceKey key) { Key(key).Press(); }
    void ReleaseKey(DeviceKey key) { Key(key).Release(); }
    void SetKeyHeld(DeviceKey key, bool held) { Key(key).SetHeld(held); }
    void SetBackKeyHeld(bool held) { SetKeyHeld(DeviceKey::Back, held); }

private:
    Trace& trace_;
    Log& log_;
    Reachability reachability_ = Reachability::ViaLocalAreaNetwork;
    std::string packageIdentifier_ = "com.kennelrun.policevan";
    bool neverSleep_ = false;
    KeyState& Key(DeviceKey key) { return keys_[static_cast<int>(key)]; }
    const KeyState& Key(DeviceKey key) const { return keys_[static_cast<int>(key)]; }
    KeyState keys_[2];
    bool quitRequested_ = false;
};

}  // namespace kr
