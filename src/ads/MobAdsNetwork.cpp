/*
 * Brings the ad manager up: settles which copy is the instance, gathers consent, starts the
 * networks and sends the player on to the main menu. Control goes from OnStart through
 * InitializeAdsConsent to OnConsentGathered, which either starts the networks or only the menu
 * routine. The primary network's completion reaches RequestEverything by way of InitComplete, so
 * loading advertisements and waiting for the menu run independently. ConsentAllows and
 * CreateAdRequest read the consent state at the moment of the call, so a changed answer counts
 * from the next request on.
 */
#include "ads/MobAdsNetwork.h"

#include "ads/ConsentedRequest.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/url.h"

namespace kr {

KR_REGISTER(MobAdsNetwork)

void MobAdsNetwork::Describe(TypeBuilder<MobAdsNetwork>& t) {
    using M = MobAdsNetwork;
    // These numbers repeat the enumerators' values in the header, for example BannerStatus::Hide =
    // 1 and AdSizes::SmartBanner = 1, so a change there must be made here as well.
    RegisterEnum<BannerStatus>("BannerStatus", {{"Show", 0}, {"Hide", 1}});
    RegisterEnum<AdSizes>("AdSizes", {{"Banner", 0}, {"SmartBanner", 1}});
    RegisterEnum<AdPosition>("AdPosition", {{"Top", 0},
                                            {"Bottom", 1},
                                            {"TopLeft", 2},
                                            {"TopRight", 3},
                                            {"BottomLeft", 4},
                                            {"BottomRight", 5},
                                            {"Center", 6}});
    // Settings and state flags are bound by name. The advertisement objects and the successAction
    // and failAction callbacks are not in the list; they exist only at run time.
    t.StaticField("instance", &M::instance)
        .Field("_consentController", &M::_consentController)
        .Field("PackageName", &M::PackageName)
        .Field("storeAddress", &M::storeAddress)
        .Field("DualBannerUsed", &M::DualBannerUsed)
        .Field("bannerTypeB1", &M::bannerTypeB1)
        .Field("bannerTypeB2", &M::bannerTypeB2)
        .Field("bannerPositionB1", &M::bannerPositionB1)
        .Field("bannerPositionB2", &M::bannerPositionB2)
        .Field("statusBannerB1", &M::statusBannerB1)
        .Field("statusBannerB2", &M::statusBannerB2)
        .Field("Admob_BannerB1", &M::Admob_BannerB1)
        .Field("Admob_BannerB2", &M::Admob_BannerB2)
        .Field("customBannerPosition", &M::customBannerPosition)
        .Field("statusCustomBanner", &M::statusCustomBanner)
        .Field("Admob_CustomBanner", &M::Admob_CustomBanner)
        .Field("Admob_Interstitial1", &M::Admob_Interstitial1)
        .Field("Admob_Rewarded", &M::Admob_Rewarded)
        .Field("RewardedInterstitialUsed", &M::RewardedInterstitialUsed)
        .Field("Admob_RewardedInterstitial", &M::Admob_RewardedInterstitial)
        .Field("AppOpenRequiredOnPauseApp", &M::AppOpenRequiredOnPauseApp)
        .Field("AdmobAppOpen", &M::AdmobAppOpen)
        .Field("TestMode", &M::TestMode)
        .Field("ZephraIdAndroid", &M::ZephraIdAndroid)
        .Field("_gameId", &M::_gameId)
        .Field("InterstitialPlacementId", &M::InterstitialPlacementId)
        .Field("RewardedPlacementId", &M::RewardedPlacementId)
        .Field("interstitialAdLocation", &M::interstitialAdLocation)
        .Field("rewardedAdLocation", &M::rewardedAdLocation)
        .Field("isAdRunning", &M::isAdRunning)
        .Field("isAdClosed", &M::isAdClosed)
        .Field("isAppOpenRunning", &M::isAppOpenRunning)
        .Field("isRewardedAdLoaded", &M::isRewardedAdLoaded)
        .Field("isRewardedInterstitialAdLoaded", &M::isRewardedInterstitialAdLoaded);
    // The casts pick one signature of an overloaded method. Both forms of ShowInterstitial are
    // bound under the same name, while ShowRewardedAd and ShowRewardedInterstitialAd are bound
    // only in the form without arguments.
    t.Method("InitializeAds", &M::InitializeAds)
        .Method("InitializeAdsConsent", &M::InitializeAdsConsent)
        .Method("ShowBanner", &M::ShowBanner)
        .Method("HideBanner", &M::HideBanner)
        .Method("RemoveBanner", &M::RemoveBanner)
        .Method("ShowBannerB2", &M::ShowBannerB2)
        .Method("HideBannerB2", &M::HideBannerB2)
        .Method("RemoveBannerB2", &M::RemoveBannerB2)
        .Method("ShowCustomBanner", &M::ShowCustomBanner)
        .Method("HideCustomBanner", &M::HideCustomBanner)
        .Method("RequestBannerB1", &M::RequestBannerB1)
        .Method("RequestBannerB2", &M::RequestBannerB2)
        .Method("RequestCustomBanner", &M::RequestCustomBanner)
        .Method("RateUs", &M::RateUs)
        .Method("ShowInterstitial", static_cast<void (M::*)(std::string)>(&M::ShowInterstitial))
        .Method("ShowInterstitial", static_cast<void (M::*)()>(&M::ShowInterstitial))
        .Method("ShowRewardedAd", static_cast<void (M::*)()>(&M::ShowRewardedAd))
        .Method("ShowRewardedInterstitialAd", static_cast<void (M::*)()>(&M::ShowRewardedInterstitialAd))
        .Method("ShowZephraInterstitial", &M::ShowZephraInterstitial)
        .Method("ShowZephraRewarded", &M::ShowZephraRewarded)
        .Method("RequestInterstitial1", &M::RequestInterstitial1)
        .Method("CreateAndLoadRewardedAd", &M::CreateAndLoadRewardedAd)
        .Method("CreateAndLoadRewardedInterstitialAd", &M::CreateAndLoadRewardedInterstitialAd)
        .Method("LoadAppOpenAd", &M::LoadAppOpenAd)
        .Method("LoadZephraInterstitial", &M::LoadZephraInterstitial)
        .Method("LoadZephraRewarded", &M::LoadZephraRewarded);
}

// The first manager stays for the whole run; a copy brought by a later scene load removes itself.
void MobAdsNetwork::OnCreate() {
    // A later copy leaves here without touching instance, so the screens keep reaching the first
    // manager.
    if (!KeepFirstCopy(instance)) return;
    instance = this;
}

void MobAdsNetwork::OnDestroy() {
    // A copy being removed is destroyed too; without this check it would clear the pointer to the
    // manager that stays.
    if (instance == this) instance = nullptr;
}

void MobAdsNetwork::OnStart() {
    // Keeps a copy from running the consent flow and the start-up a second time.
    if (!IsInstance()) return;
    AdsConsentController* consent = _consentController.get();
    // Leaving here also skips the main-menu routine, which is why the scene has to set the
    // controller.
    if (!consent) {
        engine().log().Error("MobAdsNetwork: no consent controller is set; the ads stay off");
        return;
    }
    // Consent remembered from an earlier run lets the networks start at once; it is refreshed anyway.
    if (consent->CanRequestAds()) InitializeAds();
    InitializeAdsConsent();
}

void MobAdsNetwork::InitializeAdsConsent() {
    AdsConsentController* consent = _consentController.get();
    if (!consent) return;
    // The answer can come before this call returns: with no primary network installed, the
    // controller reports its error at once.
    consent->GatherConsent(alive_([this](std::optional<std::string> error) { OnConsentGathered(error); }));
}

void MobAdsNetwork::OnConsentGathered(std::optional<std::string> error) {
    if (error) {
        engine().log().Error("Failed to gather consent with error: " + *error);
        engine().store().SetInt("Consent", 0);
    } else {
        engine().log().Info("Consent has been gathered and updated.");
    }
    // The module's status decides, not the error: after a failed refresh, consent obtained earlier
    // can still start the networks. Both branches start the menu routine, so the player moves on
    // either way. With no primary network, for example, the error is logged, CanRequestAds is
    // false and LoadSceneWithoutAds takes over.
    AdsConsentController* consent = _consentController.get();
    if (consent && consent->CanRequestAds())
        InitializeAds();
    else
        StartRoutine(LoadSceneWithoutAds());
}

void MobAdsNetwork::InitializeAds() {
    if (PrimaryAds* primary = PrimaryAds::Current()) {
        // Set before Initialize, so the choice is already in place when the network starts.
        primary->SetEventsOnMainThread(true);
        primary->Initialize(alive_([this] { InitComplete(); }));
    }
    // Whatever the scene stored in _gameId is overwritten here, before the second network receives
    // it.
    _gameId = ZephraIdAndroid;
    SecondAds* second = SecondAds::Current();
    // An already initialised second network is left alone when this method runs again. The shared
    // listener handle owns only the guard's token, not this component: held weakly, it expires
    // with the manager, but a strong copy would not keep the manager alive.
    if (second && !second->isInitialized() && second->isSupported())
        second->Initialize(_gameId, TestMode, alive_.Share<SecondInitListener>(this));
    // Started without waiting for either network, so a slow or failed initialisation does not
    // delay the menu.
    StartRoutine(LoadMainMenu());
}

// Real time: a paused level (time scale 0) must not hold the player at the start-up screen. An open
// first-run consent question holds the way on until it is answered.
Routine MobAdsNetwork::LoadMainMenu() {
    // The two waits follow each other: a question answered after 1 s lets the menu load at about
    // 1.5 s, one answered after 4 s lets it load on the next frame after the answer. An empty
    // mainMenuHeld means no second wait.
    co_await WaitRealSeconds(1.5);
    while (MainMenuHeld()) co_await NextFrame();
    engine().LoadScene("0_MainMenu");
}

// The same way on, taken when consent forbids advertising.
Routine MobAdsNetwork::LoadSceneWithoutAds() { return LoadMainMenu(); }

// The completion may come on any thread; the requests wait for the main thread's next frame.
void MobAdsNetwork::InitComplete() {
    if (PrimaryAds* primary = PrimaryAds::Current())
        primary->RunOnMainThread(alive_([this] { RequestEverything(); }));
}

void MobAdsNetwork::RequestEverything() {
    // One check ahead of the batch, so a refusal writes a single line instead of one for each kind
    // of advertisement.
    if (!ConsentAllows("Loading the advertisements")) return;
    RequestBannerB1();
    // The second banner is the one request in this batch that depends on a setting.
    if (DualBannerUsed) RequestBannerB2();
    RequestCustomBanner();
    RequestInterstitial1();
    CreateAndLoadRewardedAd();
    CreateAndLoadRewardedInterstitialAd();
    LoadAppOpenAd();
}

// Built anew for each call because the player's choice may have changed since the last one. With
// "ConsentSet" = 0 the request is non-personalised even if the form allowed personalised
// advertising; with the key absent, the form alone decides. Without a primary network only the
// stored panel answer counts.
AdRequest MobAdsNetwork::CreateAdRequest() {
    PrimaryAds* primary = PrimaryAds::Current();
    return ConsentedRequest(engine().store(), primary ? &primary->consent() : nullptr);
}

// The store's web page, with the package identifier encoded so it stays one query value.
void MobAdsNetwork::RateUs() { engine().device().OpenURL(StorePageURL(storeAddress, PackageName)); }

// False has two causes: no primary network, which is not logged, and missing consent, which is
// logged after the operation's name. Callers treat both as a reason to request nothing.
bool MobAdsNetwork::ConsentAllows(const char* operation) {
    PrimaryAds* primary = PrimaryAds::Current();
    if (!primary) return false;
    if (primary->consent().canRequestAds()) return true;
    engine().log().Info(std::string(operation) +
                        ": no advertisement is requested without the player's consent.");
    return false;
}

// Without an analytics service the event is dropped, so callers can report without checking for
// one.
void MobAdsNetwork::Report(AdEventKind kind, const std::string& location, const std::string& adId,
                           const char* provider) {
    if (Analytics* analytics = Analytics::Current()) analytics->AdEvent(kind, location, adId, provider);
}

}  // namespace kr
