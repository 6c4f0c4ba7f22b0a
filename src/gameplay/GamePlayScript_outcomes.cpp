// The three outcomes, the unlock, pause and resume.
#include "core/GameManager.h"
#include "gameplay/GamePlayScript.h"
#include "gameplay/GamePlayScript_services.h"
#include "gameplay/LevelTable.h"
#include "platform/audio.h"

namespace kr {

using gameplay::Ads;
using gameplay::Analytics;
using gameplay::Cue;

// The world keeps moving behind the win panel (the time scale stays), only the van's input goes off.
void GamePlayScript::LevelWin() {
    GameManager& run = GameManager::Instance();
    run.win = true;
    Cue(SoundsLocation::LevelComplete);
    if (!run.gameover && !run.timeover) {
        ColorChangeToZero();
        CheckForRateUs();
        SetPopup(CurrentLevel() == LevelTable::kCount ? kCompleteLast : kComplete, true);
        OpenLock();
        ShowAds();
    }
    if (AnalyticsReporter* analytics = Analytics()) analytics->LevelCompleted(gameplay::LevelText());
}

// Only a win of the highest unlocked level unlocks the next one, and "Level" never passes 8.
void GamePlayScript::OpenLock() {
    const int unlocked = _ProgressPrefs::GetLevelNumber();
    if (unlocked > LevelTable::kCount - 1) return;
    if (CurrentLevel() == unlocked) _ProgressPrefs::SetLevelNumber(unlocked + 1);
}

void GamePlayScript::ShowAds() {
    if (MobAdsNetwork* ads = Ads()) {
        ads->ShowInterstitial("LevelComplete");
        ads->HideBanner();
        ads->ShowCustomBanner();
    }
}

void GamePlayScript::LevelFail() {
    GameManager& run = GameManager::Instance();
    run.gameover = true;
    Cue(SoundsLocation::LevelFail);
    if (!run.win && !run.timeover) {
        ColorChangeToZero();
        SetPopup(kFailed, true);
        if (MobAdsNetwork* ads = Ads()) {
            ads->ShowInterstitial("LevelFail");
            ads->HideBanner();
            ads->ShowCustomBanner();
        }
        if (AnalyticsReporter* analytics = Analytics()) analytics->LevelFailed(gameplay::LevelText());
    }
    engine().SetTimeScale(0);
}

// Over an outcome panel the pause only plays its sounds, shows its advertisement and stops time.
void GamePlayScript::BtnPause() {
    Cue(SoundsLocation::ButtonSound);
    Cue(SoundsLocation::Pause);
    const GameManager& run = GameManager::Instance();
    if (!run.gameover && !run.timeover && !run.win) {
        ColorChangeToZero();
        SetPopup(kPause, true);
    }
    if (MobAdsNetwork* ads = Ads()) {
        ads->ShowInterstitial("Pause");
        ads->HideBanner();
        ads->ShowCustomBanner();
    }
    engine().SetTimeScale(0);
}

void GamePlayScript::BtnResume() {
    engine().SetTimeScale(1);
    Cue(SoundsLocation::ButtonSound);
    Cue(SoundsLocation::Resume);
    ColorChangeToOne();
    SetPopup(kPause, false);
    if (MobAdsNetwork* ads = Ads()) {
        ads->ShowBanner();
        ads->HideCustomBanner();
    }
}

// Every third level-complete panel since the app started brings the prompt, until the player has once
// opened the store page from it ("Rate" = 1).
void GamePlayScript::CheckForRateUs() {
    if (_ProgressPrefs::GetRateUs() != 0) return;
    GameManager& run = GameManager::Instance();
    run.CountForRateUs += 1;
    if (run.CountForRateUs == 3) {
        run.CountForRateUs = 0;
        SetPopup(kRateUs, true);
    }
}

}  // namespace kr
