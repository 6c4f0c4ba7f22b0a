#pragma once
// Delivers the analytics queue to the collector: the oldest events in batches, each batch a GET of the
// collector address with the events as one percent-encoded JSON array in the query key "events" (the web
// layer speaks GET only). A batch leaves the queue only when the collector answers 2xx; any other end waits
// a growing pause (2 s doubling up to 60 s of real time) before the same batch goes again. A crash between
// the answer and the queue's rewrite sends a batch twice; every event carries its "seq" so the collector
// can tell.
#include <cstddef>
#include <memory>
#include <string>

namespace kr {

class AnalyticsQueue;
class Log;
class Web;
struct WebRequest;

class AnalyticsUploader {
public:
    AnalyticsUploader(AnalyticsQueue& queue, Web& web, Log& log) : queue_(queue), web_(web), log_(log) {}

    // Once per frame. `now`: real seconds; `online`: the device has a network; `collector`: the address
    // (empty: nothing is sent).
    void Pump(double now, bool online, const std::string& collector);

    // The address of one batch (exposed for tests).
    static std::string BatchAddress(const std::string& collector, const std::string& eventsJson);

    static constexpr size_t kMaxBatchEvents = 25;
    static constexpr size_t kMaxQueryBytes = 6000;  // keeps the address well inside what servers accept
    static constexpr double kFirstPause = 2;
    static constexpr double kLongestPause = 60;

private:
    void Send(const std::string& collector);
    void Finish(double now);

    AnalyticsQueue& queue_;
    Web& web_;
    Log& log_;
    std::shared_ptr<WebRequest> request_;
    size_t sending_ = 0;  // events of the batch in flight
    double pause_ = 0;    // the pause after the next failure; 0 before the first one
    double notBefore_ = 0;
};

}  // namespace kr
