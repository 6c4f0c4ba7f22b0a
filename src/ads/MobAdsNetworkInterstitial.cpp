// The primary network's interstitial, with the second network standing in when it has nothing ready.
#include <exception>
#include <string>

#include "ads/MobAdsNetwork.h"
#include "ads/RemoteAdSwitches.h"
#include "platform/log.h"

namespace kr {

// The location is stored before any check, because the report sent when the advertisement closes
// reads it from the member, long after this call has returned.
void MobAdsNetwork::ShowInterstitial(std::string adLocation) {
    interstitialAdLocation = adLocation;
    if (!ConsentAllows("ShowInterstitial")) return;
    RemoteAdSwitches* switches = RemoteAdSwitches::instance;
    if (!switches || !switches->ReturnInterstitialState()) return;
    try {
        if (interstitialSlot_.Show()) return;
        // A true result means an initialised second network took the show, so its own load is
        // requested only on false. The primary reload below runs in both cases.
        if (!ShowSecondPlacement(InterstitialPlacementId)) LoadZephraInterstitial();
        RequestInterstitial1();
    } catch (const std::exception& e) {
        engine().log().Error(e.what());
    }
}

// Asks no remote switch and never turns to the second network. The stored location stays as it
// was, so a close here reports the last one given.
void MobAdsNetwork::ShowInterstitial() {
    if (!ConsentAllows("ShowInterstitial")) return;
    if (!interstitialSlot_.Show()) RequestInterstitial1();
}

}  // namespace kr
