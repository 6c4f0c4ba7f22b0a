/*
 * Simulates a second ad network whose placements are known by id and whose answers go to weakly
 * held listeners. Initialize must succeed before Load or Show can, and a successful Load puts the
 * id in a set that Show takes it from. Results arrive from timeline steps or the overlay's finish
 * callback, and a listener that has gone is skipped while the network's own state still advances.
 */
#include "sdk/second_network.h"

#include "platform/trace.h"

namespace kr {

void SecondNetwork::Attach(Engine& engine) {
    engine_ = &engine;
    engine.AddSystem(this);
}

void SecondNetwork::PauseApp(bool paused) {
    if (engine_) engine_->SetAppPaused(paused);
}

void SecondNetwork::Initialize(const std::string& gameId, bool testMode,
                               std::weak_ptr<SecondInitListener> listener) {
    trace_.Emit("ad second init " + Trace::Quote(gameId) + (testMode ? " true" : " false"));
    if (!supported_) {
        // A delay of 0 means a later Pump, so the listener is not called from inside Initialize.
        // FailShow and the early failure in Load rely on the same rule.
        timeline_.After(0, [listener] {
            if (auto l = listener.lock()) l->OnInitializationFailed("This device is not supported.");
        });
        return;
    }
    timeline_.After(kInitSeconds, [this, listener] {
        auto l = listener.lock();
        // Read when the step comes due, so SetInitCompletes still counts during the wait; Load
        // treats fill_ the same way.
        if (!initCompletes_) {
            if (l) l->OnInitializationFailed("Initialisation failed.");
            return;
        }
        initialized_ = true;
        trace_.Emit("ad second ready");
        if (l) l->OnInitializationComplete();
    });
}

void SecondNetwork::Load(const std::string& placementId, std::weak_ptr<SecondLoadListener> listener) {
    trace_.Emit("ad second load " + Trace::Quote(placementId));
    if (!initialized_) {
        timeline_.After(0, [placementId, listener] {
            if (auto l = listener.lock()) l->OnAdFailedToLoad(placementId, "The network is not initialised.");
        });
        return;
    }
    timeline_.After(kLoadSeconds, [this, placementId, listener] {
        auto l = listener.lock();
        if (!fill_) {
            if (l) l->OnAdFailedToLoad(placementId, "No fill.");
            return;
        }
        // A set holds an id once: loading "a" twice and then showing it leaves nothing for a
        // second show. A failed reload does not remove an earlier fill.
        loaded_.insert(placementId);
        if (l) l->OnAdLoaded(placementId);
    });
}

void SecondNetwork::Show(const std::string& placementId, std::weak_ptr<SecondShowListener> listener) {
    trace_.Emit("ad second show " + Trace::Quote(placementId));
    if (!initialized_) return FailShow(placementId, listener, "The network is not initialised.");
    if (!loaded_.count(placementId)) return FailShow(placementId, listener, "The placement is not loaded.");
    if (overlay_.isOpen()) return FailShow(placementId, listener, "Another advertisement is showing.");
    // Taken out only after all three checks pass, so a show refused because another advertisement
    // is open leaves the placement loaded for a later try.
    loaded_.erase(placementId);
    overlay_.Open(placementId, [this, placementId, listener](bool watchedToEnd) {
        Complete(placementId, listener, watchedToEnd);
    });
    // At the start of the next frame, as with the primary network.
    timeline_.Post([this] { PauseApp(true); });
    // When this step and the posted pause wait for the same Pump, OnShowStart runs first, because
    // timed steps go before posted actions.
    timeline_.After(0, [placementId, listener] {
        if (auto l = listener.lock()) l->OnShowStart(placementId);
    });
}

void SecondNetwork::FailShow(const std::string& placementId, std::weak_ptr<SecondShowListener> listener,
                             std::string why) {
    timeline_.After(0, [placementId, listener, why] {
        if (auto l = listener.lock()) l->OnShowFailure(placementId, why);
    });
}

// The listener hears of the completion before the app resumes, as with the primary network.
void SecondNetwork::Complete(const std::string& placementId, std::weak_ptr<SecondShowListener> listener,
                             bool watchedToEnd) {
    trace_.Emit("ad second complete " + Trace::Quote(placementId));
    if (auto l = listener.lock())
        l->OnShowComplete(placementId,
                          watchedToEnd ? SecondShowCompletion::Completed : SecondShowCompletion::Skipped);
    // Called directly, while Show posts its pause. If the listener starts another show from
    // OnShowComplete, this resume therefore comes first and the new pause still takes effect.
    PauseApp(false);
}

}  // namespace kr
