#pragma once
// The consent module's stand-in. It answers as a real module would for a device inside or outside the
// EEA, keeps the status in its own file (ConsentFile), and shows its form as a dialog (consent_dialog.h).
// Scenarios and tests script the answer (accept, decline or dismiss, given on the next frame); in the
// window the player answers it by pressing the dialog's buttons, and it stays up until they do. Every
// step calls back during a later frame, on the main thread. Trace: "consent update", "consent form
// load", "consent form show", "consent status STATUS" (after every update and at every other change).
#include <functional>
#include <optional>
#include <string>

#include "platform/ads.h"
#include "sdk/consent_dialog.h"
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
    // The simulated player answers the form with this on the next frame.
    void SetFormAnswer(ConsentAnswer answer) { scripted_ = answer; }
    // The form waits for the player's press instead (the window, the autopilot).
    void SetPlayerAnswers() { scripted_.reset(); }
    // Where the dialog's privacy-details link goes, and how an address is opened.
    void SetPrivacyPolicyURL(std::string url) { privacyPolicyURL_ = std::move(url); }
    void SetUrlOpener(std::function<void(const std::string&)> open) { openUrl_ = std::move(open); }
    // The next Update fails with this message.
    void FailNextUpdate(std::string message) { nextUpdateError_ = std::move(message); }
    // For the window: whether the form dialog is up.
    bool formShowing() const { return formShowing_; }
    // The player's answer to the dialog on screen; false when none is up. Accept: obtained and
    // personalised; decline: obtained, not personalised; dismiss: still required, asked again.
    bool Answer(ConsentAnswer answer);
    // A press at `screen` on a screen of `width` x `height` pixels. While the dialog is up it takes every
    // press, as it covers the game: ACCEPT and DECLINE answer it, the link opens the privacy details.
    // False when no dialog is up.
    bool Press(Vec2 screen, int width, int height);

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
    void Finish(ConsentAnswer answer, bool deferCallback);
    void SetStatus(ConsentStatus status);
    void TraceStatus();

    SdkTimeline& timeline_;
    Trace& trace_;
    ConsentFile file_;
    StoredConsent stored_;
    bool inEEA_ = true;
    bool formAvailable_ = false;
    bool formShowing_ = false;
    ConsentCallback onDismissed_;  // the form on screen's
    std::optional<ConsentAnswer> scripted_ = ConsentAnswer::Accept;
    std::string privacyPolicyURL_;
    std::function<void(const std::string&)> openUrl_;
    std::optional<std::string> nextUpdateError_;
};

}  // namespace kr
