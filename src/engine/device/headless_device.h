#pragma once
// The device layer without a phone: what tests, scenarios and the autopilot run on. It reports what it is
// told (reachability, package identifier, the back key) and writes what it is asked to do to the trace.
#include <string>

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
    void SetScreenSleep(bool neverSleep) override { neverSleep_ = neverSleep; }
    bool screenNeverSleeps() const override { return neverSleep_; }
    std::string packageIdentifier() const override { return packageIdentifier_; }
    bool BackKeyDown() const override { return backDown_; }
    bool BackKeyHeld() const override { return backHeld_; }
    void Quit() override;  // trace "quit", once
    bool quitRequested() const override { return quitRequested_; }

    // The input phase of a frame: the back key "went down" in the frame its held state turns on.
    void OnInput(Engine&) override { LatchInput(); }
    // What OnInput does, callable without an engine.
    void LatchInput();

    void SetReachability(Reachability reachability) { reachability_ = reachability; }
    void SetPackageIdentifier(std::string id) { packageIdentifier_ = std::move(id); }
    // The back key's state from the next input phase on.
    void SetBackKeyHeld(bool held) { backKeyInput_ = held; }

private:
    Trace& trace_;
    Log& log_;
    Reachability reachability_ = Reachability::ViaLocalAreaNetwork;
    std::string packageIdentifier_ = "com.kennelrun.policevan";
    bool neverSleep_ = false;
    bool backKeyInput_ = false;  // as set; latched at the input phase
    bool backHeld_ = false;
    bool backDown_ = false;
    bool quitRequested_ = false;
};

}  // namespace kr
