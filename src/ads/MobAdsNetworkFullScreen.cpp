// The four full-screen formats of the primary network, one row each, and the manager's part of the one
// path they share (FullScreenSlot): the consent check before a load, the flags, and the close reports.
#include "ads/MobAdsNetwork.h"
#include "analytics/AnalyticsReporter.h"

namespace kr {

struct MobAdsNetwork::FullScreenRow {
    FullScreenSlot MobAdsNetwork::*slot;
    std::string MobAdsNetwork::*unitId;
    const char* requesting;  // names the request in the line written while consent forbids it
    bool MobAdsNetwork::*loadedFlag = nullptr;  // set when one loads, cleared when a load fails
    bool MobAdsNetwork::*openFlag = nullptr;    // true while one is open
    // A failed load clears isAdRunning; a close clears it too and marks the next resume as its return.
    bool endsRun = false;
    // A close reports an ad event of this kind, location and ad id; a row without a location has the
    // analytics reporter count an app-open showing instead.
    AdEventKind reportKind = AdEventKind::Interstitial;
    std::string MobAdsNetwork::*reportLocation = nullptr;
    const char* reportAdId = "0";
};

const MobAdsNetwork::FullScreenRow MobAdsNetwork::kInterstitialRow{
    .slot = &MobAdsNetwork::interstitialSlot_,
    .unitId = &MobAdsNetwork::Admob_Interstitial1,
    .requesting = "Requesting an interstitial",
    .endsRun = true,
    .reportKind = AdEventKind::Interstitial,
    .reportLocation = &MobAdsNetwork::interstitialAdLocation,
    .reportAdId = "0",
};
const MobAdsNetwork::FullScreenRow MobAdsNetwork::kRewardedRow{
    .slot = &MobAdsNetwork::rewardedSlot_,
    .unitId = &MobAdsNetwork::Admob_Rewarded,
    .requesting = "Requesting a rewarded advertisement",
    .loadedFlag = &MobAdsNetwork::isRewardedAdLoaded,
    .endsRun = true,
    .reportKind = AdEventKind::Reward,
    .reportLocation = &MobAdsNetwork::rewardedAdLocation,
    .reportAdId = "Rewarded",
};
// Its close leaves isAdRunning and isAdClosed as they are.
const MobAdsNetwork::FullScreenRow MobAdsNetwork::kRewardedInterstitialRow{
    .slot = &MobAdsNetwork::rewardedInterstitialSlot_,
    .unitId = &MobAdsNetwork::Admob_RewardedInterstitial,
    .requesting = "Requesting a rewarded interstitial",
    .loadedFlag = &MobAdsNetwork::isRewardedInterstitialAdLoaded,
    .reportKind = AdEventKind::Reward,
    .reportLocation = &MobAdsNetwork::rewardedAdLocation,
    .reportAdId = "RewardedInterstitial",
};
const MobAdsNetwork::FullScreenRow MobAdsNetwork::kAppOpenRow{
    .slot = &MobAdsNetwork::appOpenSlot_,
    .unitId = &MobAdsNetwork::AdmobAppOpen,
    .requesting = "Requesting an app open ad",
    .openFlag = &MobAdsNetwork::isAppOpenRunning,
};

FullScreenSlot::Steps MobAdsNetwork::StepsFor(const FullScreenRow& row) {
    auto set = [this](bool MobAdsNetwork::*flag, bool value) {
        if (flag) this->*flag = value;
    };
    return {
        .reload = [this, &row] { LoadFullScreen(row); },
        .failed =
            [this, &row, set] {
                if (row.endsRun) isAdRunning = false;
                set(row.loadedFlag, false);
            },
        .loaded = [&row, set] { set(row.loadedFlag, true); },
        .opened = [&row, set] { set(row.openFlag, true); },
        .closed =
            [this, &row, set] {
                set(row.openFlag, false);
                if (row.endsRun) {
                    isAdRunning = false;
                    isAdClosed = true;
                }
                if (row.reportLocation)
                    Report(row.reportKind, this->*row.reportLocation, row.reportAdId, "Admob");
                else if (AnalyticsReporter::instance)
                    AnalyticsReporter::instance->AdmobOpenAppShown();
            },
    };
}

void MobAdsNetwork::LoadFullScreen(const FullScreenRow& row) {
    PrimaryAds* primary = PrimaryAds::Current();
    if (!primary || !ConsentAllows(row.requesting)) return;
    (this->*row.slot).Load(*primary, this->*row.unitId, CreateAdRequest());
}

void MobAdsNetwork::RequestInterstitial1() { LoadFullScreen(kInterstitialRow); }
void MobAdsNetwork::CreateAndLoadRewardedAd() { LoadFullScreen(kRewardedRow); }
void MobAdsNetwork::CreateAndLoadRewardedInterstitialAd() { LoadFullScreen(kRewardedInterstitialRow); }
void MobAdsNetwork::LoadAppOpenAd() { LoadFullScreen(kAppOpenRow); }

}  // namespace kr
