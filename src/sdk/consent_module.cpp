/*
 * Plays the consent flow: Update settles whether consent is needed, LoadForm hands out a form
 * object, ShowForm puts the dialog up, and Finish records the answer and calls back whoever showed
 * it. Results reach callers from zero-delay timeline steps, not from inside their own call. The
 * steps share the stored status and the availability flag; only a successful Update can set that
 * flag, so it has to complete before a form can be loaded. One form is up at a time, and its
 * callback waits in the module.
 */
#include "sdk/consent_module.h"

#include <algorithm>
#include <memory>

#include "platform/trace.h"
#include "sdk/primary_timeline.h"

namespace kr {

namespace {

// Holds no state of its own, only a reference to the module, which must outlive it.
class StandInForm : public ConsentForm {
public:
    explicit StandInForm(ConsentStandIn& module) : module_(module) {}
    void Show(ConsentCallback onDismissed) override { module_.ShowForm(std::move(onDismissed)); }

private:
    ConsentStandIn& module_;
};

}  // namespace

// file_ is declared before stored_ in the class, so it is already constructed when stored_ is read
// from it.
ConsentStandIn::ConsentStandIn(SdkTimeline& timeline, Trace& trace, Log& log, std::string filePath)
    : timeline_(timeline), trace_(trace), file_(std::move(filePath), log), stored_(file_.Read()) {}

const char* ConsentStandIn::StatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::NotRequired:
            return "not_required";
        case ConsentStatus::Required:
            return "required";
        case ConsentStatus::Obtained:
            return "obtained";
        case ConsentStatus::Unknown:
            break;
    }
    return "unknown";
}

// Unlike SetStatus this emits no trace line, and it puts personalisation back to its default of
// true.
void ConsentStandIn::SetStoredStatus(ConsentStatus status) {
    stored_.status = status;
    stored_.personalized = true;
    file_.Write(stored_);
}

// Unknown and Required both hold ads back. A player who declined passes, because Finish stores
// Obtained for that answer too.
bool ConsentStandIn::canRequestAds() const {
    return stored_.status == ConsentStatus::Obtained || stored_.status == ConsentStatus::NotRequired;
}

// The debug geography stands in for the real one only on a device the request names as a test device.
bool ConsentStandIn::InEEAFor(const ConsentRequest& request) const {
    const auto& ids = request.testDeviceHashedIds;
    const bool testDevice = std::find(ids.begin(), ids.end(), kDeviceId) != ids.end();
    if (testDevice && request.debugGeography == DebugGeography::EEA) return true;
    if (testDevice && request.debugGeography == DebugGeography::NotEEA) return false;
    return inEEA_;
}

void ConsentStandIn::Update(const ConsentRequest& request, ConsentCallback onComplete) {
    trace_.Emit("consent update");
    // Taken out here so that a scripted failure hits this one call. The reset is needed because a
    // moved-from optional still counts as holding a value.
    std::optional<std::string> error = std::move(nextUpdateError_);
    nextUpdateError_.reset();
    // Worked out now, since the request is a reference and may be gone by the time the step runs.
    const bool inEEA = InEEAFor(request);
    timeline_.After(0, [this, error, inEEA, onComplete = std::move(onComplete)] {
        if (error) {
            if (onComplete) onComplete(AdError{*error});
            return;
        }
        formAvailable_ = inEEA;
        // A decision once made stands; otherwise the region decides whether one is needed.
        if (stored_.status != ConsentStatus::Obtained) {
            // Set directly rather than through SetStatus, whose trace line on a change would
            // double the one emitted below after every successful update.
            stored_.status = inEEA ? ConsentStatus::Required : ConsentStatus::NotRequired;
            file_.Write(stored_);
        }
        TraceStatus();
        if (onComplete) onComplete(std::nullopt);
    });
}

void ConsentStandIn::LoadForm(ConsentFormCallback onLoaded) {
    trace_.Emit("consent form load");
    timeline_.After(0, [this, onLoaded = std::move(onLoaded)] {
        if (!onLoaded) return;
        // Read when the step runs, not when LoadForm was called, so an Update that completes in
        // between counts.
        if (!formAvailable_)
            onLoaded(nullptr, AdError{"No consent form is available for this device's region."});
        else
            onLoaded(std::make_unique<StandInForm>(*this), std::nullopt);
    });
}

void ConsentStandIn::ShowForm(ConsentCallback onDismissed) {
    // A second form is refused with an error, which leaves the first one's callback in place.
    if (formShowing_) {
        timeline_.After(0, [onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(AdError{"A consent form is already showing."});
        });
        return;
    }
    trace_.Emit("consent form show");
    formShowing_ = true;
    onDismissed_ = std::move(onDismissed);
    if (!scripted_) return;  // the player answers it
    // The answer is copied now, so a script changed later does not alter it. The check covers a
    // form that was answered before this step ran.
    timeline_.After(0, [this, answer = *scripted_] {
        if (formShowing_) Finish(answer, false);
    });
}

bool ConsentStandIn::Answer(ConsentAnswer answer) {
    if (!formShowing_) return false;
    Finish(answer, true);
    return true;
}

bool ConsentStandIn::Press(Vec2 screen, int width, int height) {
    if (!formShowing_) return false;
    switch (ConsentDialogPartAt(LayOutConsentDialog(width, height), screen)) {
        case ConsentDialogPart::Accept:
            Answer(ConsentAnswer::Accept);
            break;
        case ConsentDialogPart::Decline:
            Answer(ConsentAnswer::Decline);
            break;
        case ConsentDialogPart::Details:
            // Opening the details is no answer: the form stays up. Without an opener or an address
            // the press is taken and nothing happens.
            if (openUrl_ && !privacyPolicyURL_.empty()) openUrl_(privacyPolicyURL_);
            break;
        case ConsentDialogPart::None:
            break;
    }
    return true;
}

// Declining is an answer too: advertising goes on, without personalisation. A press arrives outside the
// module's clock, so its dismissal reaches the caller during the next frame, as every step of the module
// does; a scripted answer already runs on that clock.
void ConsentStandIn::Finish(ConsentAnswer answer, bool deferCallback) {
    formShowing_ = false;
    if (answer != ConsentAnswer::Dismiss) {
        // Set before SetStatus, which writes both fields to the file together. A dismissal skips
        // this block and leaves the stored answer as it was.
        stored_.personalized = answer == ConsentAnswer::Accept;
        SetStatus(ConsentStatus::Obtained);
    }
    // Moved out and cleared before the call, so that a callback which shows another form can store
    // its own callback here without losing it.
    ConsentCallback onDismissed = std::move(onDismissed_);
    onDismissed_ = nullptr;
    if (!onDismissed) return;
    if (!deferCallback) return onDismissed(std::nullopt);
    timeline_.After(0, [onDismissed = std::move(onDismissed)] { onDismissed(std::nullopt); });
}

void ConsentStandIn::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    // Every other status, Unknown included, ends without a form and without an error, so a caller
    // that has not waited for Update sees no dialog.
    if (stored_.status != ConsentStatus::Required) {
        timeline_.After(0, [onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(std::nullopt);
        });
        return;
    }
    LoadForm([onDismissed = std::move(onDismissed)](std::unique_ptr<ConsentForm> form,
                                                    std::optional<AdError> error) {
        if (error || !form) {
            if (onDismissed) onDismissed(error ? *error : AdError{"The consent form could not be loaded."});
            return;
        }
        // The form object is destroyed when this lambda's caller lets go of it, possibly while the
        // dialog is still up. That works because Show hands the callback to the module.
        form->Show(onDismissed);
    });
}

void ConsentStandIn::ShowPrivacyOptionsForm(ConsentCallback onDismissed) {
    // Goes by availability and not by the stored status, so a player who has already answered can
    // open the form again and change the answer.
    if (!formAvailable_) {
        timeline_.After(0, [onDismissed = std::move(onDismissed)] {
            if (onDismissed)
                onDismissed(AdError{"Privacy options are not required for this device's region."});
        });
        return;
    }
    LoadForm([onDismissed = std::move(onDismissed)](std::unique_ptr<ConsentForm> form,
                                                    std::optional<AdError> error) {
        if (error || !form) {
            if (onDismissed)
                onDismissed(error ? *error : AdError{"The privacy options form could not be loaded."});
            return;
        }
        form->Show(onDismissed);
    });
}

void ConsentStandIn::Reset() {
    stored_ = StoredConsent{};
    formAvailable_ = false;
    file_.Write(stored_);
    TraceStatus();
}

void ConsentStandIn::SetStatus(ConsentStatus status) {
    // Only the trace line depends on a change. Going from accept to decline keeps the status
    // Obtained but alters the personalised flag, so the file has to be written either way.
    const bool changed = status != stored_.status;
    stored_.status = status;
    file_.Write(stored_);
    if (changed) TraceStatus();
}

void ConsentStandIn::TraceStatus() {
    trace_.Emit(std::string("consent status ") + StatusName(stored_.status));
}

}  // namespace kr
