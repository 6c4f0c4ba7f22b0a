#pragma once
// The primary ad network's stand-in. Nothing reaches a real network: loads fill or not by setting after
// half a second of real time, a loaded full-screen advertisement opens as an overlay marked as a test
// advertisement (pausing the app until it closes), and banners are kept as views on screen for the window
// to draw. It plugs into the frame as an engine system, so its clock runs on every frame, paused app or
// not. Initialisation completes on a thread of its own; with main-thread events asked for, that thread
// posts into the main-thread queue and the game sees the completion on the main thread only.
//
// Consent is enforced here as well: while the consent module forbids advertising, loads are refused
// ("ad primary refused FORMAT UNIT") and fail.
//
// Trace: "ad primary init|ready", "ad primary load FORMAT UNIT", "ad primary loaded|failed FORMAT",
// "ad primary show|closed|earned|clicked FORMAT", "ad primary non-personalised FORMAT" (a request with
// that flag), "ad banner SLOT create UNIT SIZE POSITION", "ad banner SLOT show|hide|destroy".
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/engine.h"
#include "sdk/consent_module.h"
#include "sdk/primary_banner.h"
#include "sdk/primary_fullscreen.h"
#include "sdk/primary_overlay.h"
#include "sdk/primary_timeline.h"

namespace kr {

class Log;
class Trace;

class PrimaryNetwork : public PrimaryAds, public EngineSystem {
public:
    static constexpr double kInitSeconds = 0.2;  // real seconds from Initialize to its completion
    static constexpr double kLoadSeconds = 0.5;  // real seconds from a load to its result

    // `dataDir` holds the consent module's file; empty keeps the consent for the run only.
    PrimaryNetwork(Trace& trace, Log& log, const std::string& dataDir);
    // Joins the engine's frame and pauses it while a full-screen advertisement is open.
    void Attach(Engine& engine);

    // ---- the scenario's and the tests' set-up ----
    void SetFill(AdFormat format, bool fills) { fill_[static_cast<size_t>(format)] = fills; }
    void SetInitCompletes(bool completes) { initCompletes_ = completes; }
    void SetPlayer(SimulatedPlayer player) { overlay_.SetPlayer(player); }
    void SetCloseCountdown(double seconds) { overlay_.SetCountdown(seconds); }
    ConsentStandIn& consentStandIn() { return consent_; }
    const AdRequest* lastRequest() const { return lastRequest_ ? &*lastRequest_ : nullptr; }

    // ---- what the window draws, and its input ----
    // The banners on screen: none while the consent module forbids advertising.
    std::vector<BannerOnScreen> visibleBanners() const;
    // The consent form's dialog on the current screen, while it is up.
    std::optional<ConsentDialogLayout> consentDialog() const;
    std::optional<OpenAdView> openFullScreenAd() const { return overlay_.view(); }
    // Closes the open advertisement once its countdown allows (false otherwise); a rewarded format closed
    // then has been watched to the end and earns.
    bool Close() { return overlay_.Close(); }
    // The player taps the open advertisement.
    void Click();

    // ---- PrimaryAds ----
    void SetEventsOnMainThread(bool mainThread) override { mainThread_ = mainThread; }
    void Initialize(std::function<void()> onComplete) override;
    void RunOnMainThread(std::function<void()> action) override { timeline_.Post(std::move(action)); }
    std::unique_ptr<BannerView> CreateBannerView(const std::string& name, const std::string& unitId,
                                                 AdSize size, AdPosition position) override;
    void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
              AdLoadCallback onLoaded) override;
    ConsentModule& consent() override { return consent_; }

    // ---- the frame ----
    void OnInput(Engine& engine) override { Pump(engine.time().realTime); }
    // What OnInput does, with the real time given directly (tests without an engine).
    void Pump(double realNow) { timeline_.Pump(realNow); }

    // ---- called by the handles ----
    void LoadBanner(const std::shared_ptr<BannerState>& banner, const AdRequest& request);
    void SetBannerHidden(BannerState& banner, bool hidden);
    void DestroyBanner(BannerState& banner);
    bool CanShow(const AdState& ad) const;
    void ShowAd(const std::shared_ptr<AdState>& ad, std::function<void()> onReward);

private:
    // Runs an event for the game: queued for the main thread when asked for, else at once.
    void Deliver(std::function<void()> event);
    // Delivers one of the six events of a full-screen advertisement whose handle still exists.
    void DeliverAdEvent(const std::shared_ptr<AdState>& ad, std::function<void(FullScreenEvents&)> event);
    void FinishShow(const std::shared_ptr<AdState>& ad, std::function<void()> onReward, bool watchedToEnd);
    bool Refused(const char* format, const std::string& unitId);
    void NoteRequest(const char* format, const AdRequest& request);
    void PauseApp(bool paused);

    Trace& trace_;
    Log& log_;
    Engine* engine_ = nullptr;
    SdkTimeline timeline_;
    ConsentStandIn consent_;
    FullScreenOverlay overlay_{timeline_};
    std::array<bool, 5> fill_{true, true, true, true, true};
    bool initCompletes_ = true;
    bool mainThread_ = false;
    std::optional<AdRequest> lastRequest_;
    std::vector<std::weak_ptr<BannerState>> banners_;
    std::shared_ptr<AdState> openAd_;
};

}  // namespace kr
