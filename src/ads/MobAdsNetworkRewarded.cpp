// Rewarded and rewarded-interstitial advertisements: the primary network first, then the second
// network, and the fail callback when nothing can be shown. No remote switch applies to them.
#include <exception>

#include "ads/MobAdsNetwork.h"
#include "platform/log.h"

namespace kr {

void MobAdsNetwork::CallSuccess() {
    // The callback is copied to a local first, since it may start another show that overwrites
    // successAction while it is still running. An empty callback is skipped.
    if (auto success = successAction) success();
}

void MobAdsNetwork::CallFail() {
    if (auto fail = failAction) fail();
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail,
                                   std::string adLocation) {
    // The three members outlive this call: the second network's completion finds the callback and
    // the location there. A new request replaces them even if consent then stops it.
    rewardedAdLocation = adLocation;
    successAction = Success;
    failAction = Fail;
    // Without consent nothing may be shown: the caller hears what it hears when nothing is ready.
    if (!ConsentAllows("ShowRewardedAd")) return CallFail();
    try {
        // With the flag set, a failed Show falls to the rewarded interstitial if that is in use,
        // else to the second network. With the flag clear, the primary rewarded slot is not tried
        // at all.
        if (isRewardedAdLoaded) {
            if (rewardedSlot_.Show(alive_([this] { CallSuccess(); }))) return;
            if (RewardedInterstitialUsed)
                return ShowRewardedInterstitialAd(successAction, failAction, rewardedAdLocation);
        } else if (RewardedInterstitialUsed) {
            return ShowRewardedInterstitialAd(Success, Fail, adLocation);
        }
        if (ShowSecondPlacement(RewardedPlacementId)) return;
        // Reached only when no network took the show. The callback runs before the reload, so an
        // exception it throws is logged below and skips the request.
        CallFail();
        CreateAndLoadRewardedAd();
    } catch (const std::exception& e) {
        engine().log().Error(e.what());
    }
}

// Stores the callbacks again because it is also an entry of its own, not just the fallback of
// ShowRewardedAd. The arguments are copies, so being handed the members themselves does no harm.
void MobAdsNetwork::ShowRewardedInterstitialAd(std::function<void()> Success, std::function<void()> Fail,
                                               std::string adLocation) {
    rewardedAdLocation = adLocation;
    successAction = Success;
    failAction = Fail;
    if (!ConsentAllows("ShowRewardedInterstitialAd")) return CallFail();
    try {
        if (isRewardedInterstitialAdLoaded &&
            rewardedInterstitialSlot_.Show(alive_([this] { CallSuccess(); })))
            return;
        if (ShowSecondPlacement(RewardedPlacementId)) return;
        CallFail();
        CreateAndLoadRewardedInterstitialAd();
    } catch (const std::exception& e) {
        engine().log().Error(e.what());
    }
}

// Passes an empty reward callback, so the stored successAction does not run for this show, and a
// miss only triggers a load.
void MobAdsNetwork::ShowRewardedAd() {
    if (!ConsentAllows("ShowRewardedAd")) return;
    if (!rewardedSlot_.Show([] {})) CreateAndLoadRewardedAd();
}

void MobAdsNetwork::ShowRewardedInterstitialAd() {
    if (!ConsentAllows("ShowRewardedInterstitialAd")) return;
    if (!rewardedInterstitialSlot_.Show([] {})) CreateAndLoadRewardedInterstitialAd();
}

// Goes through the full path, primary network first, with the callbacks of the last request; the
// stored location becomes "Dummy".
void MobAdsNetwork::ShowZephraRewarded() { ShowRewardedAd(successAction, failAction, "Dummy"); }

}  // namespace kr
