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
    primary->Initialize(
        alive_([this, primary] { primary->RunOnMainThread(alive_([this] { LoadAppOpenAd(); })); }));
}

// The held advertisement goes first, even when consent then stops the request.
void AppOpenAdController::LoadAppOpenAd() {
    PrimaryAds* primary = PrimaryAds::Current();
    if (!primary) return;
    slot_.Drop();
    if (!primary->consent().canRequestAds()) {
        engine().log().Info("App open ad: no advertisement is requested without the player's consent.");
        return;
    }
    engine().log().Info("Loading the app open ad.");
    slot_.Load(*primary, _adUnitId, ConsentedRequest(engine().store(), &primary->consent()));
}

void AppOpenAdController::ShowAppOpenAd() {
    if (!slot_.Show()) engine().log().Error("App open ad is not ready yet.");
}

}  // namespace kr
