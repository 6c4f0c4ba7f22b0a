// The primary network's interstitial, with the second network standing in when it has nothing ready,
// and the handlers every full-screen kind shares.
#include <exception>
#include <string>

#include "ads/MobAdsNetwork.h"
#include "ads/RemoteAdSwitches.h"
#include "platform/log.h"

namespace kr {

// Sets the handlers that the full-screen kinds have in common and leaves fullScreenClosed to the
// caller. Each handler captures its own copy of kind, because it runs long after this call has
// ended.
void MobAdsNetwork::LogEvents(FullScreenAd& ad, const std::string& kind) {
    ad.events.paid = alive_([this, kind](const AdValue& value) {
        // The amount is logged in millionths of the currency unit, undivided: a value of 2500 in
        // USD reads "paid 2500 USD", which is 0.0025 dollars.
        engine().log().Info(kind + " paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".");
    });
    ad.events.impressionRecorded = alive_([this, kind] { engine().log().Info(kind + " recorded an impression."); });
    ad.events.clicked = alive_([this, kind] { engine().log().Info(kind + " was clicked."); });
    ad.events.fullScreenOpened = alive_([this, kind] { engine().log().Info(kind + " full screen content opened."); });
    ad.events.fullScreenFailedToOpen = alive_([this, kind](const AdError& error) {
        engine().log().Error(kind + " failed to open full screen content with error : " + error.message);
    });
}

void MobAdsNetwork::RequestInterstitial1() {
    PrimaryAds* primary = PrimaryAds::Current();
    if (!primary || !ConsentAllows("Requesting an interstitial")) return;
    // From here until OnInterstitialLoaded stores a new one there is no primary interstitial, and
    // a show request in that time takes the fallback path.
    if (interstitial1) {
        interstitial1->Destroy();
        interstitial1.reset();
    }
    primary->Load(AdFormat::Interstitial, Admob_Interstitial1, CreateAdRequest(),
                  alive_([this](std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                      OnInterstitialLoaded(std::move(ad), std::move(error));
                  }));
}

void MobAdsNetwork::OnInterstitialLoaded(std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (error || !ad) {
        engine().log().Error("interstitial ad1 failed to load an ad with error : " +
                             (error ? error->message : std::string("no advertisement")));
        isAdRunning = false;
        return;
    }
    engine().log().Info("Interstitial ad1 loaded with response : ");
    interstitial1 = std::move(ad);
    LogEvents(*interstitial1, "Interstitial ad");
    // Closing starts the next load at once and sets isAdClosed, which makes OnAppPause skip one
    // app-open showing. The location is read when the advertisement closes, so the report names
    // the one stored last.
    interstitial1->events.fullScreenClosed = alive_([this] {
        engine().log().Info("Interstitial ad1 full screen content closed.");
        RequestInterstitial1();
        isAdRunning = false;
        isAdClosed = true;
        Report(AdEventKind::Interstitial, interstitialAdLocation, "0", "Admob");
    });
}

void MobAdsNetwork::ShowInterstitial(std::string adLocation) {
    // Stored ahead of the checks because the closed handler and OnShowComplete read it later, when
    // this call's argument is gone. A call refused below still changes it.
    interstitialAdLocation = adLocation;
    if (!ConsentAllows("ShowInterstitial")) return;
    RemoteAdSwitches* switches = RemoteAdSwitches::instance;
    if (!switches || !switches->ReturnInterstitialState()) return;
    try {
        if (interstitial1 && interstitial1->CanShowAd()) {
            interstitial1->Show();
            return;
        }
        SecondAds* second = SecondAds::Current();
        if (second && second->isInitialized()) {
            // Set before the second network takes the screen, so that a return to the app counts
            // as coming from one of the manager's own advertisements even before OnShowComplete
            // runs.
            isAdClosed = true;
            second->Show(InterstitialPlacementId, alive_.Share<SecondShowListener>(this));
        } else {
            LoadZephraInterstitial();
        }
        // Reached whether the second network was asked to show or merely to load, so the primary
        // network gets another chance for the next call.
        RequestInterstitial1();
    } catch (const std::exception& e) {
        engine().log().Error(e.what());
    }
}

// This form asks neither the remote switch nor the second network, and a report on close carries
// the location left by the last call that gave one.
void MobAdsNetwork::ShowInterstitial() {
    if (!ConsentAllows("ShowInterstitial")) return;
    if (interstitial1 && interstitial1->CanShowAd())
        interstitial1->Show();
    else
        RequestInterstitial1();
}

}  // namespace kr
