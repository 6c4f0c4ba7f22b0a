#pragma once
// The clock and the main-thread queue of the ad stand-ins. Timed steps (a load that fills after half a
// second, a simulated player who closes an advertisement) run when their real-time moment has come;
// posted actions (events for the game) run after them, in the order they were posted. The queue may be
// posted to from any thread; everything runs on the thread that calls Pump, the main thread.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace kr {

class SdkTimeline {
public:
    // Runs `step` at the first Pump at or after `seconds` of real time from now (at the next Pump for 0).
    void After(double seconds, std::function<void()> step);
    // Runs `action` at the next Pump, after the timed steps due then. Thread-safe.
    void Post(std::function<void()> action);
    // Runs every timed step due at `realNow` that was scheduled before this call, then every action posted
    // before the drain began. Steps and actions added meanwhile wait for the next Pump.
    void Pump(double realNow);
    double now() const { return now_; }

private:
    struct Step {
        double due;
        uint64_t order;
        std::function<void()> run;
    };
    std::vector<Step> steps_;
    uint64_t nextOrder_ = 0;
    double now_ = 0;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace kr
