// Rewarded and rewarded-interstitial advertisements: the primary network first, then the second
// network, and the fail callback when nothing can be shown. No remote switch applies to them.
#include <exception>

#include "ads/MobAdsNetwork.h"
#include "platform/log.h"

namespace kr {

// The action is copied to a local before it runs: if it starts another rewarded showing,
// successAction is overwritten, and the copy keeps the running function alive. An empty action is
// skipped.
void MobAdsNetwork::CallSuccess() {
    if (auto success = successAction) success();
}

// Works on a local copy for the same reason as CallSuccess, since a fail action may ask for
// another advertisement and so replace failAction.
void MobAdsNetwork::CallFail() {
    if (auto fail = failAction) fail();
}

// Drops the held advertisement and asks for another, whose outcome goes to OnRewardedLoaded.
// isRewardedAdLoaded is not touched here, so it can still be true while rewardedAd is empty.
void MobAdsNetwork::CreateAndLoadRewardedAd() {
    PrimaryAds* primary = PrimaryAds::Current();
    if (!primary || !ConsentAllows("Requesting a rewarded advertisement")) return;
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    primary->Load(AdFormat::Rewarded, Admob_Rewarded, CreateAdRequest(),
                  alive_([this](std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                      OnRewardedLoaded(std::move(ad), std::move(error));
                  }));
}

// Turns the outcome of a load into state: a failure clears both isRewardedAdLoaded and
// isAdRunning, while a success stores the advertisement and installs its handlers. No new load is
// started on failure; the next show request does that.
void MobAdsNetwork::OnRewardedLoaded(std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (error || !ad) {
        engine().log().Error("Rewarded ad failed to load an ad with error : " +
                             (error ? error->message : std::string("no advertisement")));
        isAdRunning = false;
        isRewardedAdLoaded = false;
        return;
    }
    engine().log().Info("Rewarded ad loaded with response : ");
    rewardedAd = std::move(ad);
    isRewardedAdLoaded = true;
    LogEvents(*rewardedAd, "Rewarded ad");
    // The closed handler is separate from the reward: it reloads, updates the flags and reports
    // even if the player closed early and CallSuccess never ran.
    rewardedAd->events.fullScreenClosed = alive_([this] {
        CreateAndLoadRewardedAd();
        engine().log().Info("Rewarded ad full screen content closed.");
        isAdRunning = false;
        isAdClosed = true;
        Report(AdEventKind::Reward, rewardedAdLocation, "Rewarded", "Admob");
    });
}

// Follows the same steps as CreateAndLoadRewardedAd for its own slot, so the two kinds can be held
// ready side by side.
void MobAdsNetwork::CreateAndLoadRewardedInterstitialAd() {
    PrimaryAds* primary = PrimaryAds::Current();
    if (!primary || !ConsentAllows("Requesting a rewarded interstitial")) return;
    if (rewardedInterstitialAd) {
        rewardedInterstitialAd->Destroy();
        rewardedInterstitialAd.reset();
    }
    primary->Load(AdFormat::RewardedInterstitial, Admob_RewardedInterstitial, CreateAdRequest(),
                  alive_([this](std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                      OnRewardedInterstitialLoaded(std::move(ad), std::move(error));
                  }));
}

void MobAdsNetwork::OnRewardedInterstitialLoaded(std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (error || !ad) {
        engine().log().Error("rewarded interstitial ad failed to load an ad with error : " +
                             (error ? error->message : std::string("no advertisement")));
        // Unlike the failure branch of OnRewardedLoaded, this one leaves isAdRunning alone.
        isRewardedInterstitialAdLoaded = false;
        return;
    }
    engine().log().Info("Rewarded interstitial ad loaded with response : " + ad->responseInfo());
    rewardedInterstitialAd = std::move(ad);
    isRewardedInterstitialAdLoaded = true;
    LogEvents(*rewardedInterstitialAd, "Rewarded interstitial ad");
    // This close leaves isAdRunning and isAdClosed as they are.
    rewardedInterstitialAd->events.fullScreenClosed = alive_([this] {
        CreateAndLoadRewardedInterstitialAd();
        engine().log().Info("Rewarded interstitial ad full screen content closed.");
        // Both rewarded kinds share rewardedAdLocation, so the third argument is what tells them
        // apart in the report.
        Report(AdEventKind::Reward, rewardedAdLocation, "RewardedInterstitial", "Admob");
    });
}

// True means the second network has been asked to show, not that anything was earned. The outcome
// comes later through the listener, where OnShowComplete calls CallSuccess, so a caller that gets
// true must not run the fail action itself.
bool MobAdsNetwork::ShowSecondPlacement(const std::string& placementId) {
    SecondAds* second = SecondAds::Current();
    if (!second || !second->isInitialized()) return false;
    isAdClosed = true;
    second->Show(placementId, alive_.Share<SecondShowListener>(this));
    return true;
}

// Stores one pair of callbacks that both rewarded kinds and the second network share, so a new
// call replaces the pair of the one before. The order is rewarded, then rewarded interstitial if
// RewardedInterstitialUsed is set, then the second network, then the fail action.
void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail, std::string adLocation) {
    rewardedAdLocation = adLocation;
    successAction = Success;
    failAction = Fail;
    // Without consent nothing may be shown: the caller hears what it hears when nothing is ready.
    if (!ConsentAllows("ShowRewardedAd")) return CallFail();
    try {
        if (isRewardedAdLoaded) {
            // The flag alone is not enough: after a showing it stays true while the replacement is
            // still loading and the pointer is empty.
            if (rewardedAd && rewardedAd->CanShowAd()) {
                // The lambda looks up successAction when the reward is granted, not now, and
                // alive_ ties it to the manager's lifetime.
                rewardedAd->Show(alive_([this] { CallSuccess(); }));
                return;
            }
            // The members can be passed to a method that overwrites them, because its parameters
            // are taken by value and are copied first.
            if (RewardedInterstitialUsed) return ShowRewardedInterstitialAd(successAction, failAction, rewardedAdLocation);
        } else if (RewardedInterstitialUsed) {
            return ShowRewardedInterstitialAd(Success, Fail, adLocation);
        }
        if (ShowSecondPlacement(RewardedPlacementId)) return;
        // With no advertisement loaded, RewardedInterstitialUsed off and the second network not
        // initialised, the caller hears of the failure here. The load that follows is for the next
        // attempt and does not revive this one.
        CallFail();
        CreateAndLoadRewardedAd();
    } catch (const std::exception& e) {
        engine().log().Error(e.what());
    }
}

// Can be called directly or as the fallback of ShowRewardedAd. It does not turn back to the plain
// rewarded advertisement, so the two methods cannot call each other in a circle.
void MobAdsNetwork::ShowRewardedInterstitialAd(std::function<void()> Success, std::function<void()> Fail,
                                               std::string adLocation) {
    rewardedAdLocation = adLocation;
    successAction = Success;
    failAction = Fail;
    if (!ConsentAllows("ShowRewardedInterstitialAd")) return CallFail();
    try {
        if (isRewardedInterstitialAdLoaded && rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd()) {
            rewardedInterstitialAd->Show(alive_([this] { CallSuccess(); }));
            return;
        }
        if (ShowSecondPlacement(RewardedPlacementId)) return;
        CallFail();
        CreateAndLoadRewardedInterstitialAd();
    } catch (const std::exception& e) {
        engine().log().Error(e.what());
    }
}

// Shows with an empty reward function, so the callbacks stored by an earlier call do not run. If
// nothing is ready it starts a load and does not try the second network.
void MobAdsNetwork::ShowRewardedAd() {
    if (!ConsentAllows("ShowRewardedAd")) return;
    if (rewardedAd && rewardedAd->CanShowAd())
        rewardedAd->Show([] {});
    else
        CreateAndLoadRewardedAd();
}

void MobAdsNetwork::ShowRewardedInterstitialAd() {
    if (!ConsentAllows("ShowRewardedInterstitialAd")) return;
    if (rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd())
        rewardedInterstitialAd->Show([] {});
    else
        CreateAndLoadRewardedInterstitialAd();
}

// Goes through the full ShowRewardedAd order, primary network first, with the callbacks of the
// last call and "Dummy" as the location to report.
void MobAdsNetwork::ShowZephraRewarded() { ShowRewardedAd(successAction, failAction, "Dummy"); }

}  // namespace kr
