#pragma once
// The first-run consent panel: asks once whether the player consents, remembers that the question was
// answered ("ConsentSet"), and starts the advertisements whatever the answer.
#include "platform/engine.h"

namespace kr {

class ConcentAndPolicy : public Component {
    KR_COMPONENT(ConcentAndPolicy)
public:
    ObjectRef consentPanel;  // the question, with accept and decline buttons
    ObjectRef privacyPanel;  // privacy information, closed by its OK button

    void OnCreate() override;
    void OnStart() override;
    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();

    static constexpr const char* kConsentSetKey = "ConsentSet";

    // True while a live panel shows the question and it has not been answered: the ad manager's way on
    // to the main menu waits for the answer (each panel hands it this test when created), so the
    // question cannot vanish under the player.
    static bool QuestionOpen(const Engine& engine);

private:
    void Answer(int value);
    static void StartAds();
    static void Show(const ObjectRef& panel, bool visible);
};

}  // namespace kr
