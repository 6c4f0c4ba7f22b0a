#pragma once
// The home screen's controller: the turning sky, play, settings, rate and privacy-policy buttons, the
// privacy-policy panel that must be accepted once, and the exit dialog the back key opens. Only one of
// the two modal panels is open at a time (`isPress`).
#include <string>

#include "platform/engine.h"

namespace kr {

class MainMenu : public Component {
    KR_COMPONENT(MainMenu)
public:
    ObjectRef Dailog;              // the exit dialog (yes / no), hidden until the back key opens it
    ObjectRef policy;              // the privacy-policy panel (accept, decline, link)
    bool isPress = false;          // a modal panel is open: blocks opening either of them again
    float speedMultiplier = 1.5f;  // sky rotation, degrees per second of game time

    // Settings: where the privacy-policy page and the app store are.
    std::string privacyPolicyURL = "https://kennelrun.example.com/privacy";
    std::string storeAddress = "https://play.google.com";

    void OnStart() override;
    void OnUpdate() override;

    // The back key's handler: opens the exit dialog unless a modal panel is open.
    void BtnExit();
    void BtnYes();
    void BtnNo();
    void BtnPlay();
    // Opens the sound manager's settings panel; nothing at all without a sound manager.
    void OnSettings();
    void BtnRateUs();
    void BtnPrivacyPolicy();
    void BtnSiteLink();
    void BtnAccept();
    void BtnDecline();

private:
    void Click() const;
    void Show(const ObjectRef& panel, bool visible) const;
};

}  // namespace kr
