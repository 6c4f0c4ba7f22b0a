/*
 * Drives a consent form through a callback cycle: refresh, load, show, and load again after a
 * dismissal. OnStart begins it, and OnLoadConsentForm decides whether it goes on, by showing the
 * form only while the status is Required. Steps that need the network look it up again, since they
 * run later than the one before, and stop quietly if it is gone.
 */
#include "ads/GDPRScript.h"

#include "platform/log.h"

namespace kr {

KR_REGISTER(GDPRScript)

void GDPRScript::Describe(TypeBuilder<GDPRScript>& t) {
    t.Field("testDeviceId", &GDPRScript::testDeviceId)
        .Method("LoadConsentForm", &GDPRScript::LoadConsentForm);
}

void GDPRScript::OnStart() {
    PrimaryAds* primary = PrimaryAds::Current();
    if (!primary) return;
    ConsentRequest request;
    request.tagForUnderAgeOfConsent = false;
    request.debugGeography = DebugGeography::EEA;
    request.testDeviceHashedIds = {testDeviceId};
    primary->consent().Update(request,
                              alive_([this](std::optional<AdError> error) { OnConsentInfoUpdated(error); }));
}

void GDPRScript::OnConsentInfoUpdated(std::optional<AdError> error) {
    if (error) {
        engine().log().Error(error->message);
        return;
    }
    PrimaryAds* primary = PrimaryAds::Current();
    if (primary && primary->consent().isConsentFormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
    PrimaryAds* primary = PrimaryAds::Current();
    if (!primary) return;
    // The form is move-only; the alive_ wrapper forwards its arguments, so ownership passes
    // through to OnLoadConsentForm.
    primary->consent().LoadForm(
        alive_([this](std::unique_ptr<ConsentForm> form, std::optional<AdError> error) {
            OnLoadConsentForm(std::move(form), std::move(error));
        }));
}

void GDPRScript::OnLoadConsentForm(std::unique_ptr<ConsentForm> form, std::optional<AdError> error) {
    if (error || !form) {
        engine().log().Error(error ? error->message : "No consent form was loaded.");
        return;
    }
    // The field keeps the form alive after this method returns, while it may still be on screen;
    // it also releases the form held before.
    _consentForm = std::move(form);
    PrimaryAds* primary = PrimaryAds::Current();
    if (primary && primary->consent().status() == ConsentStatus::Required)
        _consentForm->Show(alive_([this](std::optional<AdError> showError) { OnShowForm(showError); }));
}

// A fresh form after every dismissal; it shows again only while consent is still required.
void GDPRScript::OnShowForm(std::optional<AdError> error) {
    if (error) {
        engine().log().Error(error->message);
        return;
    }
    // Once consent is settled this still loads one more form, which is kept but not shown, and the
    // cycle ends there.
    LoadConsentForm();
}

}  // namespace kr
