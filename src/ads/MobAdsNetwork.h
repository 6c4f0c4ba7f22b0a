#pragma once
// The ad manager as the screens see it: banners, the custom (medium-rectangle) slot and interstitials by
// location label. Screens reach it through `instance` and skip every ad step while it is empty. The
// manager itself, with its networks and consent, is built on this interface.
#include <string>

#include "platform/engine.h"

namespace kr {

enum class BannerStatus { Show = 0, Hide = 1 };
enum class AdSizes { Banner = 0, SmartBanner = 1 };

class MobAdsNetwork : public Component {
    KR_COMPONENT(MobAdsNetwork)
public:
    static inline MobAdsNetwork* instance = nullptr;

    // Starts the ad networks once consent allows.
    virtual void InitializeAds() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowCustomBanner() = 0;
    virtual void HideCustomBanner() = 0;
    // Shows an interstitial for the location label ("LevelComplete", "Pause", "TimeOver", ...) when one
    // is ready and the remote switches allow it.
    virtual void ShowInterstitial(std::string location) = 0;
};

}  // namespace kr
