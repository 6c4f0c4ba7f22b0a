#include "sdk/analytics_remote_config.h"

#include <nlohmann/json.hpp>

#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/web.h"

namespace kr {

void AnalyticsRemoteConfig::Request(double now, std::function<void()> onAvailable) {
    if (available_) {
        if (onAvailable) onAvailable();
        return;
    }
    const bool scripted = !scripted_.empty();
    if (!scripted && address_.empty()) return;
    if (onAvailable) waiting_.push_back(std::move(onAvailable));
    if (scripted) {
        if (!scriptedPending_) {
            scriptedPending_ = true;
            scriptedDue_ = now + kScriptedDelay;
        }
    } else if (!fetch_) {
        WebOptions options;
        options.maxBytes = kMaxBytes;
        fetch_ = web_.Get(address_, options);
    }
}

void AnalyticsRemoteConfig::Pump(double now) {
    // The scripted delay is compared with a small margin, as game-time deadlines are, so 60 frames of
    // 1/60 s make exactly one second.
    if (scriptedPending_ && now + 1e-9 >= scriptedDue_) {
        scriptedPending_ = false;
        Deliver(scripted_);
    }
    if (fetch_ && fetch_->done) FinishFetch();
}

std::string AnalyticsRemoteConfig::Value(const std::string& key, const std::string& fallback) const {
    if (!available_) return fallback;
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

bool AnalyticsRemoteConfig::Parse(const std::string& body, std::map<std::string, std::string>& values,
                                  std::string* error) {
    nlohmann::json doc;
    std::string why;
    if (!ReadJson(body, doc, why) || !doc.is_object()) {
        // A document nested too deep is refused here, before its values are printed back to text.
        if (error)
            *error = why.empty() ? "not a JSON object" : why.rfind("malformed", 0) == 0 ? "not JSON" : why;
        return false;
    }
    for (auto& [key, value] : doc.items())
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return true;
}

void AnalyticsRemoteConfig::FinishFetch() {
    auto fetch = std::move(fetch_);
    fetch_.reset();
    std::string why;
    std::map<std::string, std::string> values;
    if (!fetch->succeeded())
        why = fetch->error.empty() ? "status " + std::to_string(fetch->status) : fetch->error;
    else if (!Parse(fetch->body, values, &why))
        why = "the answer is " + why;
    if (!why.empty()) {
        // The handlers are dropped with the failed fetch; the next request fetches anew.
        waiting_.clear();
        log_.Error("Analytics: remote config not fetched (" + why + ")");
        return;
    }
    Deliver(std::move(values));
}

// Handlers may request again while they run; they see the values and run at once.
void AnalyticsRemoteConfig::Deliver(std::map<std::string, std::string> values) {
    values_ = std::move(values);
    available_ = true;
    auto handlers = std::move(waiting_);
    waiting_.clear();
    for (auto& handler : handlers) handler();
}

}  // namespace kr
