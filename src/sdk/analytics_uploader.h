#pragma once
// Delivers the analytics queue to the collector: the oldest events in batches, each batch one POST of a
// JSON array of the events, identities included (application/json). A batch leaves the queue only when
// the collector answers 2xx; any other end waits a growing pause (2 s doubling up to 60 s of real time)
// before the same batch goes again. A crash between the answer and the queue's delete sends a batch
// twice, with the same identities, so the collector can drop the copies.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/analytics_queue.h"

namespace kr {

class Log;
class Web;
struct WebRequest;

class AnalyticsUploader {
public:
    AnalyticsUploader(AnalyticsQueue& queue, Web& web, Log& log) : queue_(queue), web_(web), log_(log) {}

    // Once per frame. `now`: real seconds; `online`: the device has a network; `collector`: the address
    // (empty: nothing is sent).
    void Pump(double now, bool online, const std::string& collector);

    // The body of one batch: the events' JSON texts as one JSON array.
    static std::string BatchBody(const std::vector<AnalyticsQueue::Event>& events);

    static constexpr size_t kMaxBatchEvents = 200;
    static constexpr size_t kMaxBatchBytes = 128 * 1024;  // an event larger than this goes alone
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;
    static constexpr double kFirstPause = 2;
    static constexpr double kLongestPause = 60;

private:
    void Send(const std::string& collector);
    void Finish(double now);

    AnalyticsQueue& queue_;
    Web& web_;
    Log& log_;
    std::shared_ptr<WebRequest> request_;
    int64_t sendingThrough_ = 0;  // the last sequence number of the batch in flight
    double pause_ = 0;            // the pause after the next failure; 0 before the first one
    double notBefore_ = 0;
};

}  // namespace kr
