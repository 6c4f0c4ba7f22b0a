/*
 * Turns the primary network's consent module into calls that report a plain message or none. The
 * module is looked up anew by each operation, so the controller holds no pointer to it between
 * calls. GatherConsent chains up to two module calls, an update and then the form, and ends at the
 * first one that settles the matter. Module callbacks go through alive_, so a completion is
 * dropped, not called, once the controller is gone.
 */
#include "ads/AdsConsentController.h"

#include "platform/ads.h"

namespace kr {

KR_REGISTER(AdsConsentController)

void AdsConsentController::Describe(TypeBuilder<AdsConsentController>& t) {
    t.Method("CanRequestAds", &AdsConsentController::CanRequestAds)
        .Method("ResetConsentInformation", &AdsConsentController::ResetConsentInformation);
}

namespace {
const char* const kNoModule = "The consent module is not available.";

std::optional<std::string> MessageOf(const std::optional<AdError>& error) {
    if (!error) return std::nullopt;
    return error->message;
}
}  // namespace

ConsentModule* AdsConsentController::Module() {
    PrimaryAds* ads = PrimaryAds::Current();
    return ads ? &ads->consent() : nullptr;
}

bool AdsConsentController::CanRequestAds() {
    ConsentModule* module = Module();
    return module && module->canRequestAds();
}

void AdsConsentController::GatherConsent(Completion onComplete) {
    ConsentModule* module = Module();
    // Without a network the completion runs before this method returns, so a caller must be ready
    // for it at once.
    if (!module) {
        if (onComplete) onComplete(kNoModule);
        return;
    }
    ConsentRequest request;
    request.tagForUnderAgeOfConsent = false;
    request.debugGeography = DebugGeography::EEA;
    module->Update(
        request, alive_([this, module, onComplete](std::optional<AdError> error) {
            if (error) {
                if (onComplete) onComplete(error->message);
                return;
            }
            // The refreshed status may already allow advertising; only otherwise does the form
            // step run, and its result ends the gathering.
            if (CanRequestAds()) {
                if (onComplete) onComplete(std::nullopt);
                return;
            }
            module->LoadAndShowConsentFormIfRequired(alive_([onComplete](std::optional<AdError> formError) {
                if (onComplete) onComplete(MessageOf(formError));
            }));
        }));
}

void AdsConsentController::ShowPrivacyOptionsForm(Completion onComplete) {
    ConsentModule* module = Module();
    if (!module) {
        if (onComplete) onComplete(kNoModule);
        return;
    }
    module->ShowPrivacyOptionsForm(alive_([onComplete](std::optional<AdError> error) {
        if (onComplete) onComplete(MessageOf(error));
    }));
}

void AdsConsentController::ResetConsentInformation() {
    if (ConsentModule* module = Module()) module->Reset();
}

}  // namespace kr
