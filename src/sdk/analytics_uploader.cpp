#include "sdk/analytics_uploader.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/trace.h"
#include "platform/url.h"
#include "platform/web.h"
#include "sdk/analytics_queue.h"

namespace kr {

void AnalyticsUploader::Pump(double now, bool online, const std::string& collector) {
    if (request_) {
        if (request_->done) Finish(now);
        return;
    }
    if (collector.empty() || !online || queue_.empty() || now < notBefore_) return;
    Send(collector);
}

std::string AnalyticsUploader::BatchAddress(const std::string& collector, const std::string& eventsJson) {
    const char join = collector.find('?') == std::string::npos ? '?' : '&';
    return collector + join + "events=" + EncodeQueryValue(eventsJson);
}

// The oldest events that fit one address; always at least one, so no event can block the queue.
void AnalyticsUploader::Send(const std::string& collector) {
    nlohmann::json batch = nlohmann::json::array();
    std::string address;
    for (const auto& event : queue_.Front(kMaxBatchEvents)) {
        batch.push_back(event);
        std::string candidate = BatchAddress(collector, batch.dump());
        if (batch.size() > 1 && candidate.size() - collector.size() > kMaxQueryBytes) {
            batch.erase(batch.size() - 1);
            break;
        }
        address = std::move(candidate);
    }
    sending_ = batch.size();
    request_ = web_.Get(address);
}

void AnalyticsUploader::Finish(double now) {
    auto request = std::move(request_);
    request_.reset();
    if (request->succeeded()) {
        queue_.Drop(sending_);
        pause_ = 0;
        return;
    }
    pause_ = pause_ == 0 ? kFirstPause : std::min(pause_ * 2, kLongestPause);
    notBefore_ = now + pause_;
    const std::string why = request->error.empty() ? "status " + std::to_string(request->status) : request->error;
    log_.Info("Analytics: delivery failed (" + why + "); " + std::to_string(queue_.size()) +
              " event(s) kept, next try in " + Trace::Number(pause_) + " s");
}

}  // namespace kr
