/*
 * Forwards the game's calls on a full-screen ad to the network, along with the AdState they share.
 * The constructor puts a raw pointer to the handle into that state and the destructor clears it,
 * as the state can outlive the handle.
 */
#include "sdk/primary_fullscreen.h"

#include "sdk/primary_network.h"

namespace kr {

StandInFullScreenAd::StandInFullScreenAd(PrimaryNetwork& network, std::shared_ptr<AdState> state)
    : network_(network), state_(std::move(state)) {
    state_->ad = this;
}

StandInFullScreenAd::~StandInFullScreenAd() {
    state_->ad = nullptr;
    state_->destroyed = true;
}

bool StandInFullScreenAd::CanShowAd() const { return network_.CanShow(*state_); }

void StandInFullScreenAd::Show(std::function<void()> onReward) {
    network_.ShowAd(state_, std::move(onReward));
}

// Only marks the state; the pointer back to this handle stays until the destructor runs.
void StandInFullScreenAd::Destroy() { state_->destroyed = true; }

std::string StandInFullScreenAd::responseInfo() const {
    return "stand-in network, unit " + state_->unitId + ", test advertisement";
}

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewarded_interstitial";
        case AdFormat::AppOpen:
            return "app_open";
    }
    return "unknown";
}

}  // namespace kr
