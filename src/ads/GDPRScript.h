#pragma once
// A self-contained consent-form component: when a scene holds it, it refreshes the consent on its first
// frame and keeps showing a freshly loaded form after every dismissal while consent is still required.
// Errors are logged and end the cycle.
#include <memory>
#include <optional>
#include <string>

#include "ads/AliveGuard.h"
#include "platform/ads.h"
#include "platform/engine.h"

namespace kr {

class GDPRScript : public Component {
    KR_COMPONENT(GDPRScript)
public:
    std::unique_ptr<ConsentForm> _consentForm;  // the form last loaded
    // The test device whose debug geography (EEA) applies: 32 hexadecimal digits.
    std::string testDeviceId = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";

    void OnStart() override;
    void OnConsentInfoUpdated(std::optional<AdError> error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::unique_ptr<ConsentForm> form, std::optional<AdError> error);
    void OnShowForm(std::optional<AdError> error);

private:
    AliveGuard alive_;
};

}  // namespace kr
