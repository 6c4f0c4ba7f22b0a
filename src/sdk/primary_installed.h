#pragma once
// Installs the two ad networks as the process's current ones for as long as this lives.
#include "platform/ads.h"
#include "platform/ads_second.h"

namespace kr {

class AdNetworksInstalled {
public:
    AdNetworksInstalled(PrimaryAds* primary, SecondAds* second) {
        PrimaryAds::SetCurrent(primary);
        SecondAds::SetCurrent(second);
    }
    ~AdNetworksInstalled() {
        PrimaryAds::SetCurrent(nullptr);
        SecondAds::SetCurrent(nullptr);
    }
    AdNetworksInstalled(const AdNetworksInstalled&) = delete;
    AdNetworksInstalled& operator=(const AdNetworksInstalled&) = delete;
};

}  // namespace kr
