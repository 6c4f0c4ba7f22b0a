#include "sdk/primary_timeline.h"

#include <algorithm>

namespace kr {

namespace {
// Frame clocks add up sixtieths; a step due on a frame boundary must not slip to the next frame.
constexpr double kMargin = 1e-9;
}  // namespace

void SdkTimeline::After(double seconds, std::function<void()> step) {
    steps_.push_back({now_ + std::max(0.0, seconds), nextOrder_++, std::move(step)});
}

void SdkTimeline::Post(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(action));
}

void SdkTimeline::Pump(double realNow) {
    now_ = realNow;
    // Take out the due steps first: a step may schedule more, which belong to a later frame.
    std::vector<Step> due;
    auto notDue = std::stable_partition(steps_.begin(), steps_.end(),
                                        [&](const Step& s) { return s.due <= realNow + kMargin; });
    due.assign(std::make_move_iterator(steps_.begin()), std::make_move_iterator(notDue));
    steps_.erase(steps_.begin(), notDue);
    std::sort(due.begin(), due.end(), [](const Step& a, const Step& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Step& s : due) s.run();

    std::vector<std::function<void()>> actions;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        actions.swap(posted_);
    }
    for (auto& action : actions) action();
}

}  // namespace kr
