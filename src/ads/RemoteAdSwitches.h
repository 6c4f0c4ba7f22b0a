#pragma once
// Lets the publisher switch each advertisement kind on or off without a release: reads five values from
// the analytics service's remote configuration once per run and answers whether a kind may be shown.
// Until the values arrive, and if they never do, every kind is allowed. It also keeps asking the analytics
// service to initialise while the device is online and the service is not ready.
#include <string>

#include "ads/AliveGuard.h"
#include "platform/engine.h"

namespace kr {

class RemoteAdSwitches : public Component {
    KR_COMPONENT(RemoteAdSwitches)
public:
    static inline RemoteAdSwitches* instance = nullptr;

    // A switch is on exactly when its text is "true" (case-sensitive).
    std::string BannerHandler = "true";
    std::string BannerHandlerB2 = "true";
    std::string CustomBannerHandler = "true";
    std::string InterstitialHandler = "true";
    std::string OpenAppHandler = "true";
    bool connectionBuild = false;  // remote values have been applied

    bool ReturnBannerState();
    bool ReturnBannerB2State();
    bool ReturnCustomBannerState();
    bool ReturnInterstitialState();
    bool ReturnAppOpenState();
    // Retries every 17 s of game time until the remote values have arrived.
    Routine EstablishRemoteConnection();

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void ApplyRemoteValues();
    AliveGuard alive_;
};

}  // namespace kr
