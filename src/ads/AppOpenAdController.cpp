/*
 * Holds one app-open advertisement in appOpenAd and renews it: a load drops the old one, OnLoaded
 * stores the new one and attaches its handlers, and its closing starts the next load. OnStart
 * begins this by initialising the primary network. A failed or refused load is logged and not
 * retried; the next one needs another call of LoadAppOpenAd.
 */
#include "ads/AppOpenAdController.h"

#include "ads/ConsentedRequest.h"
#include "platform/log.h"

namespace kr {

KR_REGISTER(AppOpenAdController)

void AppOpenAdController::Describe(TypeBuilder<AppOpenAdController>& t) {
    t.Field("_adUnitId", &AppOpenAdController::_adUnitId)
        .Method("IsAdAvailable", &AppOpenAdController::IsAdAvailable)
        .Method("LoadAppOpenAd", &AppOpenAdController::LoadAppOpenAd)
        .Method("ShowAppOpenAd", &AppOpenAdController::ShowAppOpenAd);
}

// True only means that an advertisement is held. ShowAppOpenAd also asks CanShowAd, so a show can
// still be refused after this.
bool AppOpenAdController::IsAdAvailable() { return appOpenAd != nullptr; }

// The completion may come on another thread, so the first load waits for the main thread: game code
// never runs off it.
void AppOpenAdController::OnStart() {
    PrimaryAds* primary = PrimaryAds::Current();
    if (!primary) return;
    // The queued task has a guard of its own, because the component may go between the completion
    // and the main thread's turn.
    primary->Initialize(alive_([this, primary] { primary->RunOnMainThread(alive_([this] { LoadAppOpenAd(); })); }));
}

void AppOpenAdController::LoadAppOpenAd() {
    PrimaryAds* primary = PrimaryAds::Current();
    if (!primary) return;
    // The held advertisement goes before the consent check, so one loaded under earlier consent
    // cannot be shown after a refused load.
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    if (!primary->consent().canRequestAds()) {
        engine().log().Info("App open ad: no advertisement is requested without the player's consent.");
        return;
    }
    engine().log().Info("Loading the app open ad.");
    primary->Load(AdFormat::AppOpen, _adUnitId, ConsentedRequest(engine().store(), &primary->consent()),
                  alive_([this](std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                      OnLoaded(std::move(ad), std::move(error));
                  }));
}

void AppOpenAdController::OnLoaded(std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    // No advertisement and no error also counts as a failure, which lets the code below
    // dereference `ad`.
    if (error || !ad) {
        engine().log().Error("app open ad failed to load an ad with error : " +
                             (error ? error->message : std::string("no advertisement")));
        return;
    }
    engine().log().Info("App open ad loaded with response : " + ad->responseInfo());
    appOpenAd = std::move(ad);
    RegisterHandlers(*appOpenAd);
}

void AppOpenAdController::RegisterHandlers(FullScreenAd& ad) {
    Log& log = engine().log();
    // The amount is in micros, millionths of the currency unit: 2500000 in the log means 2.50.
    ad.events.paid = alive_([&log](const AdValue& value) {
        log.Info("App open ad paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".");
    });
    ad.events.impressionRecorded = alive_([&log] { log.Info("App open ad recorded an impression."); });
    ad.events.clicked = alive_([&log] { log.Info("App open ad was clicked."); });
    ad.events.fullScreenOpened = alive_([&log] { log.Info("App open ad full screen content opened."); });
    ad.events.fullScreenFailedToOpen = alive_([&log](const AdError& e) {
        log.Error("App open ad failed to open full screen content with error : " + e.message);
    });
    ad.events.fullScreenClosed = alive_([this] {
        engine().log().Info("App open ad full screen content closed.");
        LoadAppOpenAd();
    });
}

void AppOpenAdController::ShowAppOpenAd() {
    if (appOpenAd && appOpenAd->CanShowAd()) {
        engine().log().Info("Showing app open ad.");
        appOpenAd->Show();
    } else {
        engine().log().Error("App open ad is not ready yet.");
    }
}

}  // namespace kr
