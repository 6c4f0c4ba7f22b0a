#include "menus/ConcentAndPolicy.h"

#include "ads/MobAdsNetwork.h"
#include "platform/store.h"

namespace kr {

KR_REGISTER(ConcentAndPolicy)

void ConcentAndPolicy::Describe(TypeBuilder<ConcentAndPolicy>& t) {
    t.Field("consentPanel", &ConcentAndPolicy::consentPanel)
        .Field("privacyPanel", &ConcentAndPolicy::privacyPanel)
        .Method("Accept", &ConcentAndPolicy::Accept)
        .Method("Decline", &ConcentAndPolicy::Decline)
        .Method("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
        .Method("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
}

// The ads sit below the menus, so the panel hands the ad manager its test rather than the manager
// asking for the panel.
void ConcentAndPolicy::OnCreate() { MobAdsNetwork::mainMenuHeld = &QuestionOpen; }

// Only whether the question was answered matters here; the answer itself is not read back.
void ConcentAndPolicy::OnStart() {
    if (engine().store().HasKey(kConsentSetKey)) {
        StartAds();
        Show(consentPanel, false);
    } else {
        Show(consentPanel, true);
    }
}

bool ConcentAndPolicy::QuestionOpen(const Engine& engine) {
    for (const ConcentAndPolicy* panel : engine.FindComponents<ConcentAndPolicy>()) {
        const GameObject* question = panel->consentPanel.get();
        // The question itself must be showing too; without that test a hidden panel that nobody
        // can answer would hold up the caller.
        if (panel->isActiveAndEnabled() && question && question->activeInHierarchy() &&
            !engine.store().HasKey(kConsentSetKey))
            return true;
    }
    return false;
}

void ConcentAndPolicy::Accept() { Answer(1); }

// Declining does not stop the advertisements: both answers start them.
void ConcentAndPolicy::Decline() { Answer(0); }

void ConcentAndPolicy::ShowPrivacy() { Show(privacyPanel, true); }

void ConcentAndPolicy::PrivacyOkay() { Show(privacyPanel, false); }

void ConcentAndPolicy::Answer(int value) {
    // Written for a refusal as well: the stored 0 still makes HasKey true, so the question is not
    // asked again at the next start.
    engine().store().SetInt(kConsentSetKey, value);
    Show(consentPanel, false);
    StartAds();
}

void ConcentAndPolicy::StartAds() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
}

void ConcentAndPolicy::Show(const ObjectRef& panel, bool visible) {
    if (GameObject* o = panel.get()) o->SetActive(visible);
}

}  // namespace kr
