// The second network: started with the first, it loads its two placements once ready and stands in
// when the primary network has nothing to show. The manager is its initialisation, load and show listener.
#include <exception>

#include "ads/MobAdsNetwork.h"
#include "platform/log.h"

namespace kr {

void MobAdsNetwork::LoadZephraInterstitial() {
    SecondAds* second = SecondAds::Current();
    if (!second || !ConsentAllows("Loading the second network's interstitial")) return;
    second->Load(InterstitialPlacementId, alive_.Share<SecondLoadListener>(this));
}

void MobAdsNetwork::LoadZephraRewarded() {
    SecondAds* second = SecondAds::Current();
    if (!second || !ConsentAllows("Loading the second network's rewarded ad")) return;
    second->Load(RewardedPlacementId, alive_.Share<SecondLoadListener>(this));
}

bool MobAdsNetwork::ShowSecondPlacement(const std::string& placementId) {
    SecondAds* second = SecondAds::Current();
    if (!second || !second->isInitialized()) return false;
    isAdClosed = true;
    second->Show(placementId, alive_.Share<SecondShowListener>(this));
    return true;
}

void MobAdsNetwork::ShowZephraInterstitial() {
    if (!ConsentAllows("ShowZephraInterstitial")) return;
    try {
        isAdClosed = true;
        SecondAds* second = SecondAds::Current();
        if (second && second->isInitialized())
            second->Show(InterstitialPlacementId, alive_.Share<SecondShowListener>(this));
    } catch (const std::exception& e) {
        engine().log().Error(e.what());
    }
}

void MobAdsNetwork::OnInitializationComplete() {
    LoadZephraInterstitial();
    LoadZephraRewarded();
    engine().log().Info("ZephraAds OnInitializationComplete");
}

void MobAdsNetwork::OnInitializationFailed(const std::string&) {
    engine().log().Info("ZephraAds OnInitializationFailed");
}

void MobAdsNetwork::OnAdLoaded(const std::string&) { engine().log().Info("ZephraAds OnZephraAdsAdLoaded"); }

void MobAdsNetwork::OnAdFailedToLoad(const std::string&, const std::string&) {
    engine().log().Info("ZephraAds OnZephraAdsFailedToLoad");
}

void MobAdsNetwork::OnShowStart(const std::string&) {
    isAdRunning = true;
    engine().log().Info("ZephraAds OnZephraAdsShowStart");
}

void MobAdsNetwork::OnShowClick(const std::string&) { engine().log().Info("ZephraAds OnZephraAdsShowClick"); }

// Neither rewarded callback runs: the question on screen simply stays up.
void MobAdsNetwork::OnShowFailure(const std::string&, const std::string&) {
    isAdRunning = false;
    engine().log().Info("ZephraAds OnZephraAdsShowFailure");
}

// A rewarded placement that completes counts as earned, skipped or not.
void MobAdsNetwork::OnShowComplete(const std::string& placementId, SecondShowCompletion) {
    if (placementId == InterstitialPlacementId) {
        LoadZephraInterstitial();
        Report(AdEventKind::Interstitial, interstitialAdLocation, "0", "Zephra");
    } else if (placementId == RewardedPlacementId) {
        CallSuccess();
        LoadZephraRewarded();
        Report(AdEventKind::Reward, rewardedAdLocation, "0", "Zephra");
    }
    isAdRunning = false;
    isAdClosed = true;
    engine().log().Info("ZephraAds OnZephraAdsShowComplete");
}

}  // namespace kr
