#pragma once
// One row a full-screen format of the primary network: what its load, result, event and close lines say
// and where its close asks for the next advertisement. FullScreenSlot reads the row; the ad manager and
// the stand-alone app-open controller load and handle every full-screen advertisement through it.
#include "platform/ads.h"

namespace kr {

struct FullScreenFormat {
    AdFormat format;
    // Starts the paid, impression, clicked, opened and failed-to-open lines ("Interstitial ad paid ...").
    const char* eventName;
    const char* loadedLine;       // an informational line when one arrives
    bool loadedResponse;          // the loaded line ends with the network's description of the response
    const char* failedLine;       // an error line when a load fails, followed by the error's text
    const char* showingLine;      // an informational line just before it is shown; null for none
    const char* closedLine;       // an informational line when it closes
    bool reloadBeforeClosedLine;  // the close asks for the next advertisement before its line, not after
};

namespace full_screen {

inline constexpr FullScreenFormat kInterstitial{
    .format = AdFormat::Interstitial,
    .eventName = "Interstitial ad",
    .loadedLine = "Interstitial ad1 loaded with response : ",
    .loadedResponse = false,
    .failedLine = "interstitial ad1 failed to load an ad with error : ",
    .showingLine = nullptr,
    .closedLine = "Interstitial ad1 full screen content closed.",
    .reloadBeforeClosedLine = false,
};
inline constexpr FullScreenFormat kRewarded{
    .format = AdFormat::Rewarded,
    .eventName = "Rewarded ad",
    .loadedLine = "Rewarded ad loaded with response : ",
    .loadedResponse = false,
    .failedLine = "Rewarded ad failed to load an ad with error : ",
    .showingLine = nullptr,
    .closedLine = "Rewarded ad full screen content closed.",
    .reloadBeforeClosedLine = true,
};
inline constexpr FullScreenFormat kRewardedInterstitial{
    .format = AdFormat::RewardedInterstitial,
    .eventName = "Rewarded interstitial ad",
    .loadedLine = "Rewarded interstitial ad loaded with response : ",
    .loadedResponse = true,
    .failedLine = "rewarded interstitial ad failed to load an ad with error : ",
    .showingLine = nullptr,
    .closedLine = "Rewarded interstitial ad full screen content closed.",
    .reloadBeforeClosedLine = true,
};
inline constexpr FullScreenFormat kAppOpen{
    .format = AdFormat::AppOpen,
    .eventName = "App open ad",
    .loadedLine = "App open ad loaded with response : ",
    .loadedResponse = true,
    .failedLine = "app open ad failed to load an ad with error : ",
    .showingLine = "Showing app open ad.",
    .closedLine = "App open ad full screen content closed.",
    .reloadBeforeClosedLine = false,
};

}  // namespace full_screen
}  // namespace kr
