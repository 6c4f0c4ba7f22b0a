/*
 * Simulates an ad network on a real-time timeline that is pumped once a frame. Requests pass the
 * consent check, wait as timed steps, and report back through Deliver, which either queues the
 * game's callback or runs it on the spot. Banners and full-screen advertisements keep their state
 * in shared objects that pending steps hold on to, so a step may outlive the game's handle and
 * checks the destroyed flag before acting. A full-screen show hands the overlay a finish callback;
 * when the overlay closes, that callback leads to the reward, the close event and the resume.
 */
#include "sdk/primary_network.h"

#include <thread>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/trace.h"

namespace kr {

namespace {
// What the stand-in reports as paid for every impression: 0.001 of the currency unit.
constexpr int64_t kPaidMicros = 1000;
const char* const kCurrency = "USD";

// Watching to the end earns only for these two formats; FinishShow passes over the reward callback
// for the others.
bool Rewarded(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}
}  // namespace

// The consent module takes a reference to timeline_, so timeline_ must stay declared before
// consent_ in the class: members are constructed in declaration order.
PrimaryNetwork::PrimaryNetwork(Trace& trace, Log& log, const std::string& dataDir)
    : trace_(trace), log_(log), consent_(timeline_, trace, log, ConsentFile::PathIn(dataDir)) {}

void PrimaryNetwork::Attach(Engine& engine) {
    // Set before the URL opener is installed, because the opener uses engine_ without a null
    // check. PauseApp does check, so the network can also be pumped without an engine.
    engine_ = &engine;
    engine.AddSystem(this);
    consent_.SetUrlOpener([this](const std::string& url) { engine_->device().OpenURL(url); });
}

// A queued event posted from a timed step still runs in the same Pump, since actions are drained
// after the steps; one posted from another queued action waits for the next Pump. Unqueued, the
// event runs before Deliver returns, so a caller must have its own state settled first.
void PrimaryNetwork::Deliver(std::function<void()> event) {
    if (mainThread_)
        timeline_.Post(std::move(event));
    else
        event();
}

void PrimaryNetwork::PauseApp(bool paused) {
    if (engine_) engine_->SetAppPaused(paused);
}

// The completion comes from a thread of its own, as a real network's does. The main thread waits for it
// here, so the moment it arrives is the same in every run; with main-thread events it only posts.
void PrimaryNetwork::Initialize(std::function<void()> onComplete) {
    trace_.Emit("ad primary init");
    // The setting is read at the call: when it is off, nothing is scheduled and onComplete is
    // never run.
    if (!initCompletes_) return;
    timeline_.After(kInitSeconds, [this, onComplete = std::move(onComplete)] {
        trace_.Emit("ad primary ready");
        if (!onComplete) return;
        // Read here, on the pumping thread, so that the worker does not touch mainThread_. The
        // worker can take onComplete by reference only because the join below keeps this step
        // alive until the worker ends.
        const bool post = mainThread_;
        std::thread worker([this, post, &onComplete] {
            if (post)
                timeline_.Post(onComplete);
            else
                onComplete();
        });
        worker.join();
    });
}

// Returns true when the request must stop here. The caller then reports the failure itself, since
// banners and full-screen loads have different callbacks.
bool PrimaryNetwork::Refused(const char* format, const std::string& unitId) {
    if (consent_.canRequestAds()) return false;
    trace_.Emit(std::string("ad primary refused ") + format + " " + Trace::Quote(unitId));
    return true;
}

// Called after the consent check, so lastRequest() gives the latest accepted request and a refused
// one leaves it unchanged.
void PrimaryNetwork::NoteRequest(const char* format, const AdRequest& request) {
    lastRequest_ = request;
    if (request.nonPersonalizedAds) trace_.Emit(std::string("ad primary non-personalised ") + format);
}

// ---- banners ----

std::unique_ptr<BannerView> PrimaryNetwork::CreateBannerView(const std::string& name,
                                                             const std::string& unitId, AdSize size,
                                                             AdPosition position) {
    auto state = std::make_shared<BannerState>();
    state->name = name;
    state->unitId = unitId;
    state->size = size;
    state->position = position;
    trace_.Emit("ad banner " + Trace::Quote(name) + " create " + Trace::Quote(unitId) + " " + SizeName(size) +
                " " + PositionName(position));
    // The list holds weak pointers and does not keep a banner alive. Entries whose state is gone
    // are dropped here, which stops the list growing as banners are created and released.
    std::erase_if(banners_, [](const std::weak_ptr<BannerState>& b) { return b.expired(); });
    banners_.push_back(state);
    return std::make_unique<StandInBannerView>(*this, state);
}

void PrimaryNetwork::LoadBanner(const std::shared_ptr<BannerState>& banner, const AdRequest& request) {
    if (banner->destroyed) return;
    if (Refused("banner", banner->unitId)) {
        Deliver([banner] {
            if (banner->view && banner->view->onAdLoadFailed)
                banner->view->onAdLoadFailed(AdError{"Advertising is not allowed without consent."});
        });
        return;
    }
    trace_.Emit("ad primary load banner " + Trace::Quote(banner->unitId));
    NoteRequest("banner", request);
    // The fill setting is taken at the request, so a later SetFill affects new loads but not one
    // already waiting.
    const bool fills = fill_[static_cast<size_t>(AdFormat::Banner)];
    timeline_.After(kLoadSeconds, [this, banner, fills] {
        // Tested here and again at delivery, because a queued delivery leaves time for the banner
        // to be destroyed in between.
        if (banner->destroyed) return;
        // A reload that fails clears the flag too, so a banner that was on screen after an earlier
        // fill leaves visibleBanners().
        banner->loaded = fills;
        trace_.Emit(fills ? "ad primary loaded banner" : "ad primary failed banner");
        Deliver([banner, fills] {
            BannerView* view = banner->destroyed ? nullptr : banner->view;
            if (!view) return;
            // A copy: the handler may destroy the view it was called on.
            if (fills) {
                if (auto loaded = view->onAdLoaded) loaded();
            } else if (auto failed = view->onAdLoadFailed) {
                failed(AdError{"No fill."});
            }
        });
    });
}

void PrimaryNetwork::SetBannerHidden(BannerState& banner, bool hidden) {
    if (banner.destroyed) return;
    banner.hidden = hidden;
    trace_.Emit("ad banner " + Trace::Quote(banner.name) + (hidden ? " hide" : " show"));
}

void PrimaryNetwork::DestroyBanner(BannerState& banner) {
    if (banner.destroyed) return;
    // Only marks the state: visibleBanners() skips it from now on and pending loads drop their
    // result. A second call returns above and leaves no second trace line.
    banner.destroyed = true;
    trace_.Emit("ad banner " + Trace::Quote(banner.name) + " destroy");
}

std::vector<BannerOnScreen> PrimaryNetwork::visibleBanners() const {
    // Before Attach there is no screen to ask, so the layout assumes 1280 by 720.
    const int width = engine_ ? engine_->screen().width : 1280;
    const int height = engine_ ? engine_->screen().height : 720;
    std::vector<BannerOnScreen> out;
    // Withdrawn consent hides banners without changing their state, so loaded ones return once
    // advertising is allowed again.
    if (!consent_.canRequestAds()) return out;
    for (const auto& weak : banners_)
        if (auto b = weak.lock(); b && b->loaded && !b->hidden && !b->destroyed)
            out.push_back(PlaceBanner(*b, width, height));
    return out;
}

std::optional<ConsentDialogLayout> PrimaryNetwork::consentDialog() const {
    if (!consent_.formShowing()) return std::nullopt;
    const int width = engine_ ? engine_->screen().width : 1280;
    const int height = engine_ ? engine_->screen().height : 720;
    return LayOutConsentDialog(width, height);
}

// ---- full-screen advertisements ----

void PrimaryNetwork::Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                          AdLoadCallback onLoaded) {
    const char* name = FormatName(format);
    if (format == AdFormat::Banner) {
        // This path only logs; onLoaded is not called.
        log_.Error("Primary network: banners load through a banner view, not Load");
        return;
    }
    if (Refused(name, unitId)) {
        Deliver([onLoaded] {
            if (onLoaded) onLoaded(nullptr, AdError{"Advertising is not allowed without consent."});
        });
        return;
    }
    trace_.Emit(std::string("ad primary load ") + name + " " + Trace::Quote(unitId));
    NoteRequest(name, request);
    const bool fills = fill_[static_cast<size_t>(format)];
    timeline_.After(kLoadSeconds, [this, format, unitId, name, fills, onLoaded] {
        trace_.Emit(std::string(fills ? "ad primary loaded " : "ad primary failed ") + name);
        Deliver([this, format, unitId, fills, onLoaded] {
            if (!onLoaded) return;
            if (!fills) return onLoaded(nullptr, AdError{"No fill."});
            // Each successful load makes a fresh state, so showing one advertisement does not use
            // up another of the same unit. The callback gets either a handle and no error, or null
            // and an error.
            auto state = std::make_shared<AdState>();
            state->format = format;
            state->unitId = unitId;
            onLoaded(std::make_unique<StandInFullScreenAd>(*this, state), std::nullopt);
        });
    });
}

bool PrimaryNetwork::CanShow(const AdState& ad) const {
    return !ad.shown && !ad.destroyed && !overlay_.isOpen();
}

void PrimaryNetwork::DeliverAdEvent(const std::shared_ptr<AdState>& ad,
                                    std::function<void(FullScreenEvents&)> event) {
    Deliver([ad, event = std::move(event)] {
        // Tested when the event runs, not when it is requested: a handle destroyed while events
        // wait in the queue receives none of them.
        if (ad->destroyed || !ad->ad) return;
        // A copy of the handlers: one of them may destroy the advertisement it was called on.
        FullScreenEvents handlers = ad->ad->events;
        event(handlers);
    });
}

void PrimaryNetwork::ShowAd(const std::shared_ptr<AdState>& ad, std::function<void()> onReward) {
    if (!CanShow(*ad)) {
        const char* why = ad->shown       ? "The advertisement was already shown."
                          : ad->destroyed ? "The advertisement was destroyed."
                                          : "Another full-screen advertisement is open.";
        DeliverAdEvent(ad, [why](FullScreenEvents& e) {
            if (e.fullScreenFailedToOpen) e.fullScreenFailedToOpen(AdError{why});
        });
        return;
    }
    // Marked before the overlay opens and before any handler runs, so a handler that calls Show
    // again on the same advertisement is refused.
    ad->shown = true;
    openAd_ = ad;
    trace_.Emit(std::string("ad primary show ") + FormatName(ad->format));
    overlay_.Open(FormatName(ad->format), [this, ad, onReward = std::move(onReward)](bool watchedToEnd) {
        FinishShow(ad, onReward, watchedToEnd);
    });
    // As on a phone: the advertisement covers the app, which goes to the background until it closes.
    // The pause comes at the start of the next frame, never inside the engine notice or frame call
    // that asked for the advertisement.
    timeline_.Post([this] { PauseApp(true); });
    // Opened, impression and paid are delivered separately. If the opened handler destroys the
    // advertisement, the check in DeliverAdEvent drops the other two.
    DeliverAdEvent(ad, [](FullScreenEvents& e) {
        if (e.fullScreenOpened) e.fullScreenOpened();
    });
    DeliverAdEvent(ad, [](FullScreenEvents& e) {
        if (e.impressionRecorded) e.impressionRecorded();
    });
    DeliverAdEvent(ad, [](FullScreenEvents& e) {
        if (e.paid) e.paid(AdValue{kPaidMicros, kCurrency});
    });
}

// The reward comes before the close, and the app resumes only after the game has heard of the close, so
// its resume handling knows the return is from an advertisement.
void PrimaryNetwork::FinishShow(const std::shared_ptr<AdState>& ad, std::function<void()> onReward,
                                bool watchedToEnd) {
    const char* name = FormatName(ad->format);
    // Cleared before any handler runs, so a Click from here on finds nothing open.
    openAd_.reset();
    if (watchedToEnd && Rewarded(ad->format)) {
        trace_.Emit(std::string("ad primary earned ") + name);
        if (onReward)
            Deliver([ad, onReward] {
                // The reward bypasses DeliverAdEvent, so it repeats the same test for a living
                // handle.
                if (!ad->destroyed && ad->ad) onReward();
            });
    }
    trace_.Emit(std::string("ad primary closed ") + name);
    DeliverAdEvent(ad, [](FullScreenEvents& e) {
        if (e.fullScreenClosed) e.fullScreenClosed();
    });
    // Sent through Deliver like the events above, which keeps it behind them in both modes: queued
    // it runs last, unqueued it runs after the handlers return.
    Deliver([this] { PauseApp(false); });
}

void PrimaryNetwork::Click() {
    // Set only between ShowAd and FinishShow, so taps at other times are ignored without a trace.
    if (!openAd_) return;
    trace_.Emit(std::string("ad primary clicked ") + FormatName(openAd_->format));
    DeliverAdEvent(openAd_, [](FullScreenEvents& e) {
        if (e.clicked) e.clicked();
    });
}

}  // namespace kr
