// The answers on the rate-us prompt that CheckForRateUs brings up with every third shown win.
#include "core/_ProgressPrefs.h"
#include "gameplay/GamePlayScript.h"
#include "gameplay/GamePlayScript_services.h"
#include "platform/device.h"
#include "platform/url.h"

namespace kr {

using gameplay::Analytics;
using gameplay::Cue;

// "Rate" = 1 ends the prompt for good, also after restarts. The page is the one the main menu's rate
// button opens, built by the same helper.
void GamePlayScript::BtnRateUs() {
    SetPopup(kRateUs, false);
    _ProgressPrefs::SetRateUs(1);
    Device& device = engine().device();
    device.OpenURL(StorePageURL(storeAddress, device.packageIdentifier()));
    if (AnalyticsReporter* analytics = Analytics()) analytics->RateUs();
    Cue(SoundsLocation::ButtonSound);
}

// Nothing is stored: the prompt comes again three shown wins later.
void GamePlayScript::BtnNo() {
    SetPopup(kRateUs, false);
    Cue(SoundsLocation::ButtonSound);
}

}  // namespace kr
