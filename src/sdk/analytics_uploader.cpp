/*
 * Moves queued events to the collector one batch at a time, driven by Pump. While a request is
 * held, Pump only polls it and passes a finished one to Finish; otherwise it may call Send. Send
 * notes the last sequence number of the batch, which tells Finish how far to empty the queue on
 * success.
 */
#include "sdk/analytics_uploader.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/trace.h"
#include "platform/web.h"

namespace kr {

void AnalyticsUploader::Pump(double now, bool online, const std::string& collector) {
    if (request_) {
        if (request_->done) Finish(now);
        return;
    }
    if (collector.empty() || !online || queue_.empty() || now < notBefore_) return;
    Send(collector);
}

std::string AnalyticsUploader::BatchBody(const std::vector<AnalyticsQueue::Event>& events) {
    std::string body = "[";
    for (const auto& event : events) {
        // A body longer than the opening bracket already holds an event: {a} and {b} give
        // [{a},{b}], no events give [].
        if (body.size() > 1) body += ',';
        body += event.json;
    }
    return body + "]";
}

void AnalyticsUploader::Send(const std::string& collector) {
    const auto events = queue_.Front(kMaxBatchEvents, kMaxBatchBytes);
    if (events.empty()) return;  // only unreadable rows were left, and they are gone now
    sendingThrough_ = events.back().seq;
    WebOptions options;
    options.maxBytes = kMaxAnswerBytes;
    request_ = web_.Post(collector, BatchBody(events), "application/json", options);
}

void AnalyticsUploader::Finish(double now) {
    auto request = std::move(request_);
    request_.reset();
    if (request->succeeded()) {
        queue_.DropThrough(sendingThrough_);
        pause_ = 0;
        return;
    }
    // Failures in a row wait 2, 4, 8, 16, 32 and then 60 s, as 64 is capped.
    pause_ = pause_ == 0 ? kFirstPause : std::min(pause_ * 2, kLongestPause);
    notBefore_ = now + pause_;
    const std::string why =
        request->error.empty() ? "status " + std::to_string(request->status) : request->error;
    log_.Info("Analytics: delivery failed (" + why + "); " + std::to_string(queue_.size()) +
              " event(s) kept, next try in " + Trace::Number(pause_) + " s");
}

}  // namespace kr
