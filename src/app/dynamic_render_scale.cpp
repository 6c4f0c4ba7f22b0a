#include "app/dynamic_render_scale.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

// Over this the window runs long; within kHoldsRefresh of the budget either way its frames look held to
// the display's refresh, and a steady window may try a step up.
constexpr double kRunsLong = 1.1;
constexpr double kRunsFarTooLong = 1.5;  // two steps down at once
constexpr double kHoldsRefresh = 0.05;
constexpr double kHeadroom = 0.95;  // a step up must leave this much of the budget
// The share of a frame that grows with the pixels of the world (the rest is the UI, the game's update,
// presenting): a guess on the safe side, so a step up is rarely one too many.
constexpr double kPixelShare = 0.6;

float Tenths(float scale) { return std::round(scale * 10) / 10; }

}  // namespace

DynamicRenderScale::DynamicRenderScale(std::optional<float> fixed, float start) {
    window_.reserve(kWindowFrames);
    scale_ = std::clamp(Tenths(start), kFloor, 1.0f);
    if (!fixed) return;
    fixed_ = true;
    scale_ = std::clamp(*fixed, kFixedLowest, kFixedHighest);
}

bool DynamicRenderScale::Frame(double seconds) {
    if (fixed_) return false;
    const float before = scale_;
    steadySeconds_ += seconds;
    window_.push_back(seconds);
    if (static_cast<int>(window_.size()) >= kWindowFrames) Judge();
    return scale_ != before;
}

void DynamicRenderScale::Judge() {
    std::sort(window_.begin(), window_.end());
    const double slow = window_[static_cast<size_t>(0.9 * static_cast<double>(window_.size() - 1))];
    window_.clear();
    const bool raisedLast = justRaised_;
    justRaised_ = false;
    if (slow > kBudgetSeconds * kRunsLong) {
        if (raisedLast) wait_ = std::min(wait_ * 2, kLongestWaitSeconds);
        const int steps = slow > kBudgetSeconds * kRunsFarTooLong ? 2 : 1;
        if (scale_ > kFloor) Set(std::max(kFloor, Tenths(scale_ - static_cast<float>(steps) * kStep)));
        return;
    }
    if (raisedLast) wait_ = kFirstWaitSeconds;
    if (scale_ >= 1) return;
    const float up = std::min(1.0f, Tenths(scale_ + kStep));
    const double grow = static_cast<double>(up * up) / static_cast<double>(scale_ * scale_);
    const bool fits = slow * (1 - kPixelShare + kPixelShare * grow) <= kBudgetSeconds * kHeadroom;
    const bool holdsRefresh = std::fabs(slow - kBudgetSeconds) <= kBudgetSeconds * kHoldsRefresh;
    const double tryWait = std::min(kTryWaitSeconds * wait_ / kFirstWaitSeconds, kLongestWaitSeconds);
    if ((fits && steadySeconds_ >= wait_) || (holdsRefresh && steadySeconds_ >= tryWait)) {
        Set(up);
        justRaised_ = true;
    }
}

void DynamicRenderScale::Set(float scale) {
    scale_ = scale;
    steadySeconds_ = 0;
    window_.clear();
}

}  // namespace kr
