#pragma once
// The app-wide ad manager. At start-up it runs the consent flow, initialises both ad networks once
// consent allows, and sends the player on to the main menu 1.5 s of real time later; when the primary
// network is ready it loads every kind of advertisement. Afterwards the screens call its show and hide
// operations through `instance`, skipping them while it is empty.
//
// Consent is an access right here: while the consent module forbids advertising, no operation requests
// or loads an advertisement (the show operations log why and do nothing else; a rewarded request calls
// its fail callback). A first-run consent panel answered with decline ("ConsentSet" = 0) makes every
// request non-personalised.
//
// The implementation is split by concern: MobAdsNetwork.cpp (creation, start-up, store link),
// MobAdsNetworkBanners.cpp, MobAdsNetworkFullScreen.cpp (the four full-screen formats, a row each, loaded
// and handled through FullScreenSlot), MobAdsNetworkInterstitial.cpp, MobAdsNetworkRewarded.cpp,
// MobAdsNetworkAppOpen.cpp (their show operations), MobAdsNetworkSecond.cpp (the second network and its
// listener calls).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdsConsentController.h"
#include "ads/AliveGuard.h"
#include "ads/FullScreenSlot.h"
#include "platform/ads.h"
#include "platform/ads_second.h"
#include "platform/analytics.h"
#include "platform/engine.h"

namespace kr {

enum class BannerStatus { Show = 0, Hide = 1 };
enum class AdSizes { Banner = 0, SmartBanner = 1 };

class MobAdsNetwork : public Component,
                      public SecondInitListener,
                      public SecondLoadListener,
                      public SecondShowListener {
    KR_COMPONENT(MobAdsNetwork)
public:
    static inline MobAdsNetwork* instance = nullptr;
    // Whether a screen above the ads holds the way on to the main menu: the first-run consent panel,
    // when it is created, fills this with "my question is open and unanswered". Empty holds nothing.
    static inline bool (*mainMenuHeld)(const Engine& engine) = nullptr;

    std::unique_ptr<FullScreenAd> interstitial1;
    std::unique_ptr<BannerView> bannerViewB1;
    std::unique_ptr<BannerView> bannerViewB2;
    std::unique_ptr<BannerView> customBannerView;  // a 300 × 250 medium rectangle
    std::unique_ptr<FullScreenAd> rewardedAd;
    std::unique_ptr<FullScreenAd> rewardedInterstitialAd;
    std::unique_ptr<FullScreenAd> appOpenAd;

    // ---- settings (the scene's values; these defaults otherwise) ----
    Ref<AdsConsentController> _consentController;          // required: without it nothing starts
    std::string PackageName;                               // the app's package identifier, for RateUs
    std::string storeAddress = "https://play.google.com";  // the app store's web address, for RateUs
    bool DualBannerUsed = false;
    AdSizes bannerTypeB1 = AdSizes::Banner;
    AdSizes bannerTypeB2 = AdSizes::Banner;
    AdPosition bannerPositionB1 = AdPosition::Top;
    AdPosition bannerPositionB2 = AdPosition::Top;
    BannerStatus statusBannerB1 = BannerStatus::Show;  // the screens' last wish for each slot
    BannerStatus statusBannerB2 = BannerStatus::Show;
    std::string Admob_BannerB1 = test_units::kBanner;
    std::string Admob_BannerB2 = test_units::kBanner;
    AdPosition customBannerPosition = AdPosition::Top;
    BannerStatus statusCustomBanner = BannerStatus::Show;
    std::string Admob_CustomBanner = test_units::kBanner;
    std::string Admob_Interstitial1 = test_units::kInterstitial;
    std::string Admob_Rewarded = test_units::kRewarded;
    bool RewardedInterstitialUsed = false;  // the rewarded interstitial stands in for the rewarded ad
    std::string Admob_RewardedInterstitial = test_units::kRewardedInterstitial;
    bool AppOpenRequiredOnPauseApp = false;  // show app-open advertisements when the app comes back
    std::string AdmobAppOpen = test_units::kAppOpen;
    bool TestMode = false;        // passed to the second network
    std::string ZephraIdAndroid;  // the game's identifier with the second network
    std::string _gameId;
    std::string InterstitialPlacementId = "Interstitial_Android";
    std::string RewardedPlacementId = "Rewarded_Android";

    // ---- state ----
    std::string interstitialAdLocation;  // label of the latest request, for reports
    std::string rewardedAdLocation;
    bool isAdRunning = false;
    bool isAdClosed = false;  // the next resume is the return from a full-screen advertisement
    bool isAppOpenRunning = false;
    bool isRewardedAdLoaded = false;
    bool isRewardedInterstitialAdLoaded = false;
    std::function<void()> successAction;  // the latest rewarded request's callbacks
    std::function<void()> failAction;

    // ---- start-up ----
    // Starts both networks and the main-menu routine. No guard against repeats: every call initialises
    // again and loads the main menu once more.
    void InitializeAds();
    void InitializeAdsConsent();

    // ---- banners: show and hide obey the remote switches; a banner that loads later obeys the wish ----
    void ShowBanner();
    void HideBanner();
    void RemoveBanner();
    void ShowBannerB2();
    void HideBannerB2();
    void RemoveBannerB2();
    void ShowCustomBanner();
    void HideCustomBanner();
    void RequestBannerB1();
    void RequestBannerB2();
    void RequestCustomBanner();
    // A fresh ad request; non-personalised when the player declined personalised advertising.
    AdRequest CreateAdRequest();
    // Opens the app's page in the store.
    void RateUs();

    // ---- full-screen advertisements ----
    // Shows an interstitial for the location label when the remote switch allows, falling back to the
    // second network. The caller never hears whether one appeared.
    void ShowInterstitial(std::string adLocation);
    // Success runs when the reward is earned; Fail when nothing can be shown now (possibly before this
    // returns). Neither runs for an advertisement closed early.
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail, std::string adLocation);
    void ShowRewardedInterstitialAd(std::function<void()> Success, std::function<void()> Fail,
                                    std::string adLocation);
    void ShowAppOpenAd();
    void RequestInterstitial1();
    void CreateAndLoadRewardedAd();
    void CreateAndLoadRewardedInterstitialAd();
    void LoadAppOpenAd();
    void LoadZephraInterstitial();
    void LoadZephraRewarded();
    // Without callers in the game; kept for buttons a scene may bind.
    void ShowInterstitial();
    void ShowZephraInterstitial();
    void ShowRewardedAd();
    void ShowRewardedInterstitialAd();
    void ShowZephraRewarded();

    // ---- the second network's listener ----
    void OnInitializationComplete() override;
    void OnInitializationFailed(const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowFailure(const std::string& placementId, const std::string& message) override;
    void OnShowComplete(const std::string& placementId, SecondShowCompletion completion) override;

    // ---- engine notices ----
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnAppPause(bool paused) override;

private:
    Routine LoadMainMenu();
    Routine LoadSceneWithoutAds();
    bool MainMenuHeld() const { return mainMenuHeld && mainMenuHeld(engine()); }
    void OnConsentGathered(std::optional<std::string> error);
    void InitComplete();
    void RequestEverything();

    // Banner helpers shared by the three slots.
    using BannerSlot = std::unique_ptr<BannerView> MobAdsNetwork::*;
    void RequestSlot(BannerSlot slot, const char* name, const std::string& unitId, AdSize size,
                     AdPosition position, void (MobAdsNetwork::*onLoaded)());
    void ShowSlot(BannerSlot slot, BannerStatus& status, bool switchOn, void (MobAdsNetwork::*request)());
    void HideSlot(BannerSlot slot, BannerStatus& status);
    void RemoveSlot(BannerSlot slot);
    void BannerAdLoaded();
    void BannerAdLoaded2();
    void CustomBannerAdLoaded();

    // The full-screen formats: a row each (MobAdsNetworkFullScreen.cpp) with the manager's part of the
    // path, the consent check before a load, its flags and its close report.
    struct FullScreenRow;
    static const FullScreenRow kInterstitialRow, kRewardedRow, kRewardedInterstitialRow, kAppOpenRow;
    FullScreenSlot::Steps StepsFor(const FullScreenRow& row);
    // Asks for the row's next advertisement unless consent forbids it.
    void LoadFullScreen(const FullScreenRow& row);
    // Marks the next resume as a return and has the second network show `placementId` when it is
    // initialised; false, doing nothing, when it is not.
    bool ShowSecondPlacement(const std::string& placementId);
    void CallSuccess();
    void CallFail();

    // Whether the consent module allows advertising now; when not, logs why `operation` does nothing.
    bool ConsentAllows(const char* operation);
    void Report(AdEventKind kind, const std::string& location, const std::string& adId, const char* provider);
    bool IsInstance() const { return instance == this; }

    FullScreenSlot interstitialSlot_{*this, full_screen::kInterstitial, interstitial1,
                                     StepsFor(kInterstitialRow)};
    FullScreenSlot rewardedSlot_{*this, full_screen::kRewarded, rewardedAd, StepsFor(kRewardedRow)};
    FullScreenSlot rewardedInterstitialSlot_{*this, full_screen::kRewardedInterstitial,
                                             rewardedInterstitialAd, StepsFor(kRewardedInterstitialRow)};
    FullScreenSlot appOpenSlot_{*this, full_screen::kAppOpen, appOpenAd, StepsFor(kAppOpenRow)};
    AliveGuard alive_;
};

}  // namespace kr
