/*
 * Turns each gameplay report (custom, progression, ad, purchase) into a trace line and a JSON
 * event, which Record stamps with the time and appends to the queue. Pump, driven once per OnInput
 * call, moves remote values along and tells the uploader, which shares that queue, whether it may
 * send. Recording works before Initialize succeeds; sending and remote fetches wait for ready_.
 */
#include "sdk/analytics_service.h"

#include <chrono>

#include "platform/device.h"
#include "platform/trace.h"

namespace kr {

namespace {

double UnixSeconds() {
    using namespace std::chrono;
    // The double duration keeps the fraction: 1500 ms after the epoch gives 1.5, where a cast to
    // whole seconds would give 1.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string Q(const std::string& text) { return Trace::Quote(text); }

}  // namespace

AnalyticsService::AnalyticsService(const std::string& queuePath, Web& web, const Device& device, Log& log,
                                   Trace& trace, const std::string& legacyQueuePath)
    : device_(device), trace_(trace), queue_(queuePath, log), uploader_(queue_, web, log), remote_(web, log) {
    // Opens the database, so it must come before the first Append; until then the queue has no
    // connection to write through.
    queue_.Load(legacyQueuePath);
}

const char* AnalyticsService::StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Started:
            return "started";
        case ProgressionStatus::Completed:
            return "completed";
        case ProgressionStatus::Failed:
            return "failed";
    }
    // Reached by a value with no case above. Without a default label a compiler can still warn
    // about an enumerator left out.
    return "started";
}

const char* AnalyticsService::KindName(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::Interstitial:
            return "interstitial";
        case AdEventKind::Reward:
            return "reward";
        case AdEventKind::Banner:
            return "banner";
    }
    return "interstitial";
}

void AnalyticsService::Initialize(std::function<void()> onReady) {
    trace_.Emit("analytics init");
    // A failed start leaves onReady uncalled. Once ready_ is set it stays, and a repeated call
    // runs its handler again whatever initializeSucceeds_ says.
    if (!ready_ && !initializeSucceeds_) return;
    ready_ = true;
    if (onReady) onReady();
}

void AnalyticsService::CustomEvent(const std::string& name) {
    Record("analytics custom " + Q(name), {{"kind", "custom"}, {"name", name}});
}

void AnalyticsService::CustomEvent(const std::string& name, const AnalyticsParams& params) {
    std::string text = "analytics custom " + Q(name);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [key, value] : params) {
        text += " " + key + "=" + Q(value);
        // Two strings make a JSON array here, not an object, so params becomes [["level","3"]] and
        // keeps order and repeated keys.
        list.push_back({key, value});
    }
    Record(text, {{"kind", "custom"}, {"name", name}, {"params", list}});
}

void AnalyticsService::ProgressionEvent(ProgressionStatus status, const std::string& environment,
                                        const std::string& stage) {
    Record(std::string("analytics progression ") + StatusName(status) + " " + Q(environment) + " " + Q(stage),
           {{"kind", "progression"},
            {"status", StatusName(status)},
            {"environment", environment},
            {"stage", stage}});
}

// Same kind as the shorter form; only the "value" key tells the two apart.
void AnalyticsService::ProgressionEvent(ProgressionStatus status, const std::string& environment,
                                        const std::string& stage, const std::string& value) {
    Record(std::string("analytics progression ") + StatusName(status) + " " + Q(environment) + " " +
               Q(stage) + " " + Q(value),
           {{"kind", "progression"},
            {"status", StatusName(status)},
            {"environment", environment},
            {"stage", stage},
            {"value", value}});
}

void AnalyticsService::AdEvent(AdEventKind kind, const std::string& location, const std::string& adId,
                               const std::string& provider) {
    Record(
        std::string("analytics ad ") + KindName(kind) + " " + Q(location) + " " + Q(adId) + " " + Q(provider),
        {{"kind", "ad"},
         {"adKind", KindName(kind)},
         {"location", location},
         {"adId", adId},
         {"provider", provider}});
}

void AnalyticsService::PurchaseEvent(const std::string& store, const std::string& currency, float amount,
                                     const std::string& itemId, const std::string& category) {
    // The amount is stored as the trace's text, not as a JSON number: 4.99f widened to double
    // would print as 4.989999771118164.
    Record("analytics purchase " + Q(store) + " " + Q(currency) + " " + Trace::Number(amount) + " " +
               Q(itemId) + " " + Q(category),
           {{"kind", "purchase"},
            {"store", store},
            {"currency", currency},
            {"amount", Trace::Number(amount)},
            {"item", itemId},
            {"category", category}});
}

// Before ready_ the handler is discarded, not kept for later. With values already in, it runs
// inside this call.
void AnalyticsService::FetchRemoteValues(std::function<void()> onAvailable) {
    // A real service fetches only once it is initialised; so does this one.
    if (!ready_) return;
    // now_ is the time of the last Pump, so a scripted request made after a Pump at 5.0 falls due
    // at 6.0.
    remote_.Request(now_, std::move(onAvailable));
}

void AnalyticsService::OnInput(Engine& engine) { Pump(engine.time().realTime); }

void AnalyticsService::Pump(double realNow) {
    // Kept for FetchRemoteValues, which is given no clock of its own.
    now_ = realNow;
    remote_.Pump(realNow);
    const bool online = device_.reachability() != Reachability::NotReachable;
    // Reachability is read anew on each call, so a lost connection clears the flag at the next
    // Pump.
    uploader_.Pump(realNow, ready_ && online, collector_);
}

// Takes the event by value to add "time". That is wall-clock time, since a queued event may be
// sent in a later run; order rests on the queue's sequence numbers, so a clock set back does not
// reorder events.
void AnalyticsService::Record(const std::string& traceText, nlohmann::json event) {
    trace_.Emit(traceText);
    event["time"] = UnixSeconds();
    queue_.Append(event);
}

}  // namespace kr
