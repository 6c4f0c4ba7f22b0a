#pragma once
// Gathers the player's advertising consent for the ad manager and tells it whether advertisements may be
// requested. Stateless: the consent module stores the consent itself. Without a primary network
// installed, ads may never be requested and a gathering reports an error.
#include <functional>
#include <optional>
#include <string>

#include "ads/AliveGuard.h"
#include "platform/engine.h"

namespace kr {

class ConsentModule;

class AdsConsentController : public Component {
    KR_COMPONENT(AdsConsentController)
public:
    // Called once, with the error's message or with none.
    using Completion = std::function<void(std::optional<std::string> error)>;

    // True when the consent status is obtained or not required.
    bool CanRequestAds();
    // Refreshes the consent, shows the form if one is needed, then calls onComplete once.
    void GatherConsent(Completion onComplete);
    // Shows the privacy-options form when the module requires one, then calls onComplete once.
    void ShowPrivacyOptionsForm(Completion onComplete);
    // Makes the consent module forget the stored consent.
    void ResetConsentInformation();

private:
    static ConsentModule* Module();
    AliveGuard alive_;
};

}  // namespace kr
