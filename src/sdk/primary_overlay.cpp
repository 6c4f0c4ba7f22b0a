/*
 * Keeps one advertisement open at a time; a scripted step on the timeline or a close after the
 * countdown ends it, and both go through Finish, which reports the outcome to the opener's
 * callback.
 */
#include "sdk/primary_overlay.h"

#include <algorithm>

#include "sdk/primary_timeline.h"

namespace kr {

void FullScreenOverlay::Open(std::string format, std::function<void(bool watchedToEnd)> finish) {
    const uint64_t serial = ++serial_;
    open_ = Shown{std::move(format), timeline_.now(), serial, std::move(finish)};
    if (player_.choice == PlayerChoice::Stay) return;
    const bool watched = player_.choice == PlayerChoice::Reward;
    // The serial keeps a scripted close from reaching a later advertisement.
    timeline_.After(player_.seconds, [this, serial, watched] {
        if (open_ && open_->serial == serial) Finish(watched);
    });
}

std::optional<OpenAdView> FullScreenOverlay::view() const {
    if (!open_) return std::nullopt;
    // Opened at 10 with a countdown of 5, it has 3 left at 12 and 0 from 15 on.
    const double left = std::max(0.0, open_->openedAt + countdown_ - timeline_.now());
    return OpenAdView{open_->format, left, kTestLabel};
}

bool FullScreenOverlay::Close() {
    auto v = view();
    if (!v || v->secondsLeft > 0) return false;
    Finish(true);
    return true;
}

void FullScreenOverlay::Finish(bool watchedToEnd) {
    // Emptied before the callback runs, so the callback may open another advertisement.
    auto finish = std::move(open_->finish);
    open_.reset();
    if (finish) finish(watchedToEnd);
}

}  // namespace kr
