#pragma once
// A self-contained app-open advertisement component with its own ad unit: when a scene holds it, it
// starts the primary network on its first frame, loads an app-open advertisement once the network is
// ready, and reloads after each close. Nothing in the game shows it; there is no resume handling, remote
// switch or report here. Like every ad step it requests nothing while consent forbids advertising.
#include <memory>
#include <string>

#include "ads/AliveGuard.h"
#include "ads/FullScreenSlot.h"
#include "platform/ads.h"
#include "platform/engine.h"

namespace kr {

class AppOpenAdController : public Component {
    KR_COMPONENT(AppOpenAdController)
public:
    std::string _adUnitId = test_units::kAppOpenAlternate;
    std::unique_ptr<FullScreenAd> appOpenAd;

    bool IsAdAvailable();
    void LoadAppOpenAd();
    void ShowAppOpenAd();
    void OnStart() override;

private:
    // The app-open row's path, with no flag or report of its own: a close only asks for the next one.
    FullScreenSlot slot_{*this, full_screen::kAppOpen, appOpenAd, {.reload = [this] { LoadAppOpenAd(); }}};
    AliveGuard alive_;
};

}  // namespace kr
