#pragma once
// The analytics and remote-configuration service as the game sees it: six kinds of event, an initialise
// step with a ready notice, and remote values by key that the service fetches on request.
//
// Every call runs on the main thread and every notice arrives on it. Events sent before the service is
// ready are kept and sent later; none is lost while offline or across a crash. A component reaches the
// service through `Analytics::Current()`, which the app installs; with none installed the game's calls are
// skipped by the caller (the reporter and the switch reader test it first).
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kr {

enum class ProgressionStatus { Started = 0, Completed = 1, Failed = 2 };
// Banner is part of the service's vocabulary; the game never sends it.
enum class AdEventKind { Interstitial = 0, Reward = 1, Banner = 2 };

// Parameters of a custom event, kept in the order they were added.
using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

class Analytics {
public:
    virtual ~Analytics() = default;

    // ---- initialisation ----
    // Asks the service to initialise (writes "analytics init" on every call). When it can, it becomes
    // ready at once and `onReady` (if given) runs before this returns; when it cannot, nothing runs and a
    // later call may try again. Calling it when already ready changes nothing but still writes the line.
    virtual void Initialize(std::function<void()> onReady = {}) = 0;
    virtual bool ready() const = 0;

    // ---- events (the trace line each writes is given) ----
    // "analytics custom NAME"
    virtual void CustomEvent(const std::string& name) = 0;
    // "analytics custom NAME K=V K=V..." in the order of `params`
    virtual void CustomEvent(const std::string& name, const AnalyticsParams& params) = 0;
    // "analytics progression STATUS ENVIRONMENT STAGE", STATUS started|completed|failed
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& environment,
                                  const std::string& stage) = 0;
    // "analytics progression STATUS ENVIRONMENT STAGE VALUE"
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& environment,
                                  const std::string& stage, const std::string& value) = 0;
    // "analytics ad KIND LOCATION ADID PROVIDER", KIND interstitial|reward|banner
    virtual void AdEvent(AdEventKind kind, const std::string& location, const std::string& adId,
                         const std::string& provider) = 0;
    // "analytics purchase STORE CURRENCY AMOUNT ITEM CATEGORY"
    virtual void PurchaseEvent(const std::string& store, const std::string& currency, float amount,
                               const std::string& itemId, const std::string& category) = 0;

    // ---- remote configuration ----
    // Registers `onAvailable` to run once when remote values are available, and asks the service to fetch
    // them if it has not already. When they are already available it runs before this returns. Each
    // registration runs once; registering again (a retry) runs again. A fetch that fails runs nothing and
    // the next registration fetches anew. Before the service is ready nothing is fetched.
    virtual void FetchRemoteValues(std::function<void()> onAvailable) = 0;
    // True once a fetch has delivered values (and from then on for the rest of the run).
    virtual bool remoteValuesAvailable() const = 0;
    // The remote value of `key` as text; `fallback` while none are available or when the key is absent.
    virtual std::string RemoteValue(const std::string& key, const std::string& fallback) const = 0;

    // The process's current service, installed by the app (null when none).
    static Analytics* Current() { return current_; }
    static void SetCurrent(Analytics* analytics) { current_ = analytics; }

private:
    static inline Analytics* current_ = nullptr;
};

}  // namespace kr
