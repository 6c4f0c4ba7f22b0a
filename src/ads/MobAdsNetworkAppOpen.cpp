// The app-open advertisement: loaded at start-up and after each showing, shown only when the player
// comes back to the app, and never on the return from one of the manager's own full-screen advertisements.
#include "ads/MobAdsNetwork.h"
#include "ads/RemoteAdSwitches.h"
#include "analytics/AnalyticsReporter.h"
#include "platform/log.h"

namespace kr {

// The slot is emptied before the new request goes out, so nothing can be shown until
// OnAppOpenLoaded fills it again. Without consent the method returns before this, and the
// advertisement already held stays.
void MobAdsNetwork::LoadAppOpenAd() {
    PrimaryAds* primary = PrimaryAds::Current();
    if (!primary || !ConsentAllows("Requesting an app open ad")) return;
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    primary->Load(AdFormat::AppOpen, AdmobAppOpen, CreateAdRequest(),
                  alive_([this](std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                      OnAppOpenLoaded(std::move(ad), std::move(error));
                  }));
}

void MobAdsNetwork::OnAppOpenLoaded(std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (error || !ad) {
        engine().log().Error("app open ad failed to load an ad with error : " +
                             (error ? error->message : std::string("no advertisement")));
        return;
    }
    engine().log().Info("App open ad loaded with response : " + ad->responseInfo());
    appOpenAd = std::move(ad);
    LogEvents(*appOpenAd, "App open ad");
    // This assignment takes the place of the opened handler that LogEvents has just installed, so
    // it must come after that call. In the other order isAppOpenRunning would not be set while the
    // advertisement is up.
    appOpenAd->events.fullScreenOpened = alive_([this] {
        isAppOpenRunning = true;
        engine().log().Info("App open ad full screen content opened.");
    });
    appOpenAd->events.fullScreenClosed = alive_([this] {
        isAppOpenRunning = false;
        engine().log().Info("App open ad full screen content closed.");
        LoadAppOpenAd();
        if (AnalyticsReporter::instance) AnalyticsReporter::instance->AdmobOpenAppShown();
    });
}

void MobAdsNetwork::OnAppPause(bool paused) {
    if (!IsInstance()) return;
    // A call with paused true is the app leaving the screen, so just the return gets past here. A
    // return while isAdRunning is set leaves isAdClosed untouched for a later one.
    if (!AppOpenRequiredOnPauseApp || paused || isAdRunning) return;
    // The return from one of our own full-screen advertisements shows nothing.
    if (isAdClosed) {
        // The flag covers one return: after an interstitial closes, the next return clears it and
        // shows nothing, and the one after that may show an app-open advertisement.
        isAdClosed = false;
        return;
    }
    if (isAppOpenRunning) return;
    ShowAppOpenAd();
}

void MobAdsNetwork::ShowAppOpenAd() {
    RemoteAdSwitches* switches = RemoteAdSwitches::instance;
    if (!switches || !switches->ReturnAppOpenState()) return;
    if (!ConsentAllows("ShowAppOpenAd")) return;
    if (appOpenAd && appOpenAd->CanShowAd()) {
        engine().log().Info("Showing app open ad.");
        appOpenAd->Show();
    } else {
        engine().log().Info("App open ad is not ready yet.");
        // This load serves a later return: OnAppOpenLoaded stores the advertisement but does not
        // show it.
        LoadAppOpenAd();
    }
}

}  // namespace kr
