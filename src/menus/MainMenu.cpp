/*
 * Resets what a level may have left behind, opens the policy panel if it has not been accepted,
 * then turns the sky and polls the back key each frame while the buttons call the handlers. The
 * handlers share `isPress`: OnStart, BtnExit and BtnPrivacyPolicy set it when they open a panel,
 * and BtnNo, BtnAccept and BtnDecline clear it. Play, settings and rate do not look at it.
 */
#include "menus/MainMenu.h"

#include "ads/MobAdsNetwork.h"
#include "analytics/AnalyticsReporter.h"
#include "audio/SoundsManager.h"
#include "core/_ProgressPrefs.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/render.h"
#include "platform/url.h"

namespace kr {

KR_REGISTER(MainMenu)

void MainMenu::Describe(TypeBuilder<MainMenu>& t) {
    t.Field("Dailog", &MainMenu::Dailog)
        .Field("policy", &MainMenu::policy)
        .Field("isPress", &MainMenu::isPress)
        .Field("speedMultiplier", &MainMenu::speedMultiplier)
        .Field("privacyPolicyURL", &MainMenu::privacyPolicyURL)
        .Field("storeAddress", &MainMenu::storeAddress)
        .Method("BtnExit", &MainMenu::BtnExit)
        .Method("BtnYes", &MainMenu::BtnYes)
        .Method("BtnNo", &MainMenu::BtnNo)
        .Method("BtnPlay", &MainMenu::BtnPlay)
        .Method("OnSettings", &MainMenu::OnSettings)
        .Method("BtnRateUs", &MainMenu::BtnRateUs)
        .Method("BtnPrivacyPolicy", &MainMenu::BtnPrivacyPolicy)
        .Method("BtnSiteLink", &MainMenu::BtnSiteLink)
        .Method("BtnAccept", &MainMenu::BtnAccept)
        .Method("BtnDecline", &MainMenu::BtnDecline);
}

void MainMenu::OnStart() {
    // A level left paused or timed out may have stopped time and audio.
    engine().SetTimeScale(1);
    engine().listener().SetPaused(false);
    isPress = false;
    // Any stored value but 1 counts as not accepted. Setting `isPress` here keeps the back key
    // from opening the exit dialog over the policy panel.
    if (_ProgressPrefs::GetPolicy() != 1) {
        isPress = true;
        Show(policy, true);
    }
    engine().device().SetScreenSleep(true);
    SoundsManager::Cue(SoundsLocation::MainMenu);
    if (MobAdsNetwork::instance) {
        MobAdsNetwork::instance->HideCustomBanner();
        MobAdsNetwork::instance->ShowBanner();
    }
}

void MainMenu::OnUpdate() {
    // The angle comes from total game time, not from a per-frame sum, so frame rate does not
    // affect it: at 1.5, 60 seconds give 90 degrees.
    if (auto& sky = engine().renderSettings().skybox)
        sky->SetFloat("_Rotation", static_cast<float>(engine().time().time) * speedMultiplier);
    // Runs on every frame the key is held; `isPress` turns the repeats into no-ops once the dialog
    // is open.
    if (engine().device().BackKeyHeld()) BtnExit();
}

void MainMenu::BtnExit() {
    if (isPress) return;
    isPress = true;
    Show(Dailog, true);
}

// Leaves `isPress` set and the dialog showing, as the game is asked to quit.
void MainMenu::BtnYes() {
    Click();
    engine().device().Quit();
}

void MainMenu::BtnNo() {
    Click();
    isPress = false;
    Show(Dailog, false);
}

void MainMenu::BtnPlay() {
    Click();
    engine().LoadScene("1_LevelSelection");
    if (AnalyticsReporter::instance) AnalyticsReporter::instance->PlayBtnPress();
}

void MainMenu::OnSettings() {
    // Returns before touching the instance, so without a sound manager there is neither a panel
    // nor a click.
    if (!SoundsManager::instance) return;
    SoundsManager::instance->SettingsPanel();
    SoundsManager::instance->Play_Sound(SoundsLocation::ButtonSound);
}

// No click here: the store opens over the game at once.
void MainMenu::BtnRateUs() {
    engine().device().OpenURL(StorePageURL(storeAddress, engine().device().packageIdentifier()));
    if (AnalyticsReporter::instance) AnalyticsReporter::instance->RateUs();
}

void MainMenu::BtnPrivacyPolicy() {
    // Tested before the click, so a refused press makes no sound.
    if (isPress) return;
    Click();
    isPress = true;
    Show(policy, true);
}

// Leaves the policy panel and `isPress` as they are, so the player still has to accept or decline
// after reading the page.
void MainMenu::BtnSiteLink() {
    Click();
    engine().device().OpenURL(privacyPolicyURL);
}

void MainMenu::BtnAccept() {
    Click();
    isPress = false;
    // Writes the value OnStart compares against, so the panel no longer opens by itself;
    // BtnPrivacyPolicy can still show it.
    _ProgressPrefs::SetPolicy(1);
    Show(policy, false);
}

// "Policy" stays as it was, so the panel comes back at the next visit.
void MainMenu::BtnDecline() {
    Click();
    isPress = false;
    Show(policy, false);
}

void MainMenu::Click() const { SoundsManager::Cue(SoundsLocation::ButtonSound); }

// An empty reference is skipped, so a scene without one of the panels does not crash here.
void MainMenu::Show(const ObjectRef& panel, bool visible) const {
    if (GameObject* o = panel.get()) o->SetActive(visible);
}

}  // namespace kr
