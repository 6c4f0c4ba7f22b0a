#pragma once
// The consent module's stand-in. It answers as a real module would for a device inside or outside the
// EEA, keeps the status in its own file (ConsentFile), and shows its form as a dialog that a simulated
// player answers on the next frame (accept, decline or dismiss). Every step calls back during a later
// frame, on the main thread. Trace: "consent update", "consent form load", "consent form show",
// "consent status STATUS" (after every update and at every other change).
#include <optional>
#include <string>

#include "platform/ads.h"
#include "sdk/consent_file.h"

namespace kr {

class Log;
class SdkTimeline;
class Trace;

enum class ConsentAnswer { Accept, Decline, Dismiss };

class ConsentStandIn : public ConsentModule {
public:
    // This device's identifier for the debug settings of a consent request.
    static constexpr const char* kDeviceId = "8A3F0C5E71B94D2A96E4C07B1D5F3A28";

    ConsentStandIn(SdkTimeline& timeline, Trace& trace, Log& log, std::string filePath);

    // ---- the scenario's and the tests' set-up ----
    // The status the module starts from, as if stored by an earlier run (written to its file).
    void SetStoredStatus(ConsentStatus status);
    void SetInEEA(bool inEEA) { inEEA_ = inEEA; }
    void SetFormAnswer(ConsentAnswer answer) { answer_ = answer; }
    // The next Update fails with this message.
    void FailNextUpdate(std::string message) { nextUpdateError_ = std::move(message); }
    // For the window: whether the form dialog is up.
    bool formShowing() const { return formShowing_; }

    // ---- ConsentModule ----
    void Update(const ConsentRequest& request, ConsentCallback onComplete) override;
    ConsentStatus status() const override { return stored_.status; }
    bool canRequestAds() const override;
    bool personalizedAdsAllowed() const override { return stored_.personalized; }
    bool isConsentFormAvailable() const override { return formAvailable_; }
    void LoadForm(ConsentFormCallback onLoaded) override;
    void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) override;
    void ShowPrivacyOptionsForm(ConsentCallback onDismissed) override;
    void Reset() override;

    // Shows the form dialog; the simulated player answers on the next frame.
    void ShowForm(ConsentCallback onDismissed);
    static const char* StatusName(ConsentStatus status);

private:
    bool InEEAFor(const ConsentRequest& request) const;
    void SetStatus(ConsentStatus status);
    void TraceStatus();

    SdkTimeline& timeline_;
    Trace& trace_;
    ConsentFile file_;
    StoredConsent stored_;
    bool inEEA_ = true;
    bool formAvailable_ = false;
    bool formShowing_ = false;
    ConsentAnswer answer_ = ConsentAnswer::Accept;
    std::optional<std::string> nextUpdateError_;
};

}  // namespace kr
