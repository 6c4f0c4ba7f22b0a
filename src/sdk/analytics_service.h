#pragma once
// The analytics and remote-configuration stand-in (platform/analytics.h). Nothing reaches a real service:
// every event is written to the trace, appended to a queue database in the data directory and, when a
// collector address is set and the service is ready, delivered there; remote values come from a scenario's
// `remote` lines or from the remote-config address. It plugs into the frame as an engine system, so its
// deliveries and remote values move on every frame, paused app or not.
#include <string>

#include "platform/analytics.h"
#include "platform/engine.h"
#include "sdk/analytics_queue.h"
#include "sdk/analytics_remote_config.h"
#include "sdk/analytics_uploader.h"

namespace kr {

class Device;

class AnalyticsService : public Analytics, public EngineSystem {
public:
    // `queuePath` empty: the queue is kept in memory only. The database is opened here, and the events of
    // an older JSON-lines queue at `legacyQueuePath` are taken over.
    AnalyticsService(const std::string& queuePath, Web& web, const Device& device, Log& log, Trace& trace,
                     const std::string& legacyQueuePath = "");

    // ---- settings and the scenario's set-up ----
    void SetCollectorAddress(std::string url) { collector_ = std::move(url); }
    void SetRemoteConfigAddress(std::string url) { remote_.SetAddress(std::move(url)); }
    // Whether Initialize succeeds (`sdk analytics ready on|off`; on by default). Switching it off later
    // does not undo a finished initialisation.
    void SetInitializeSucceeds(bool succeeds) { initializeSucceeds_ = succeeds; }
    void SetScriptedRemoteValue(const std::string& key, const std::string& value) {
        remote_.SetScripted(key, value);
    }

    // ---- Analytics ----
    void Initialize(std::function<void()> onReady = {}) override;
    bool ready() const override { return ready_; }
    void CustomEvent(const std::string& name) override;
    void CustomEvent(const std::string& name, const AnalyticsParams& params) override;
    void ProgressionEvent(ProgressionStatus status, const std::string& environment,
                          const std::string& stage) override;
    void ProgressionEvent(ProgressionStatus status, const std::string& environment, const std::string& stage,
                          const std::string& value) override;
    void AdEvent(AdEventKind kind, const std::string& location, const std::string& adId,
                 const std::string& provider) override;
    void PurchaseEvent(const std::string& store, const std::string& currency, float amount,
                       const std::string& itemId, const std::string& category) override;
    void FetchRemoteValues(std::function<void()> onAvailable) override;
    bool remoteValuesAvailable() const override { return remote_.available(); }
    std::string RemoteValue(const std::string& key, const std::string& fallback) const override {
        return remote_.Value(key, fallback);
    }

    // ---- the frame ----
    void OnInput(Engine& engine) override;
    // What OnInput does, with the real time in seconds given directly (tests).
    void Pump(double realNow);

    AnalyticsQueue& queue() { return queue_; }
    static const char* StatusName(ProgressionStatus status);
    static const char* KindName(AdEventKind kind);

private:
    void Record(const std::string& traceText, nlohmann::json event);

    const Device& device_;
    Trace& trace_;
    AnalyticsQueue queue_;
    AnalyticsUploader uploader_;
    AnalyticsRemoteConfig remote_;
    std::string collector_;
    bool initializeSucceeds_ = true;
    bool ready_ = false;
    double now_ = 0;
};

}  // namespace kr
