// The app-open advertisement: shown only when the player comes back to the app, and never on the return
// from one of the manager's own full-screen advertisements.
#include "ads/MobAdsNetwork.h"
#include "ads/RemoteAdSwitches.h"
#include "platform/log.h"

namespace kr {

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
    if (appOpenSlot_.Show()) return;
    engine().log().Info("App open ad is not ready yet.");
    LoadAppOpenAd();
}

}  // namespace kr
