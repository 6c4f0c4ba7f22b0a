#pragma once
// The second ad network's stand-in. Nothing reaches a real network: initialisation and loads answer
// after half a second of real time, filling or not by setting; a loaded placement shows as the same kind
// of test overlay as the primary network's (pausing the app until it completes) and the simulated player
// decides how it ends: closed early it completes as skipped, watched to the end as completed. Every
// listener call runs on the main thread, from the frame's pump.
//
// Trace: "ad second init GAMEID TESTMODE", "ad second ready", "ad second load PLACEMENT",
// "ad second show PLACEMENT", "ad second complete PLACEMENT".
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/ads_second.h"
#include "platform/engine.h"
#include "sdk/primary_overlay.h"
#include "sdk/primary_timeline.h"

namespace kr {

class Trace;

class SecondNetwork : public SecondAds, public EngineSystem {
public:
    static constexpr double kInitSeconds = 0.5;
    static constexpr double kLoadSeconds = 0.5;

    explicit SecondNetwork(Trace& trace) : trace_(trace) {}
    void Attach(Engine& engine);

    // ---- the scenario's and the tests' set-up ----
    void SetSupported(bool supported) { supported_ = supported; }
    void SetInitCompletes(bool completes) { initCompletes_ = completes; }
    void SetFill(bool fills) { fill_ = fills; }
    void SetPlayer(SimulatedPlayer player) { overlay_.SetPlayer(player); }
    void SetCloseCountdown(double seconds) { overlay_.SetCountdown(seconds); }

    // ---- what the window draws, and its input ----
    std::optional<OpenAdView> openFullScreenAd() const { return overlay_.view(); }
    bool Close() { return overlay_.Close(); }

    // ---- SecondAds ----
    bool isSupported() const override { return supported_; }
    bool isInitialized() const override { return initialized_; }
    void Initialize(const std::string& gameId, bool testMode,
                    std::weak_ptr<SecondInitListener> listener) override;
    void Load(const std::string& placementId, std::weak_ptr<SecondLoadListener> listener) override;
    void Show(const std::string& placementId, std::weak_ptr<SecondShowListener> listener) override;

    // ---- the frame ----
    void OnInput(Engine& engine) override { Pump(engine.time().realTime); }
    void Pump(double realNow) { timeline_.Pump(realNow); }

private:
    void FailShow(const std::string& placementId, std::weak_ptr<SecondShowListener> listener,
                  std::string why);
    void Complete(const std::string& placementId, std::weak_ptr<SecondShowListener> listener,
                  bool watchedToEnd);
    void PauseApp(bool paused);

    Trace& trace_;
    Engine* engine_ = nullptr;
    SdkTimeline timeline_;
    FullScreenOverlay overlay_{timeline_};
    bool supported_ = true;
    bool initCompletes_ = true;
    bool fill_ = true;
    bool initialized_ = false;
    std::set<std::string> loaded_;
};

}  // namespace kr
