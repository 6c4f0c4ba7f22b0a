#include "menus/LevelSelection.h"

#include <string>

#include "ads/MobAdsNetwork.h"
#include "audio/SoundsManager.h"
#include "core/_ProgressPrefs.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace kr {

KR_REGISTER(LevelSelection)

void LevelSelection::Describe(TypeBuilder<LevelSelection>& t) {
    t.Field("levels", &LevelSelection::levels)
        .Field("locks", &LevelSelection::locks)
        .Field("loadingMenu", &LevelSelection::loadingMenu)
        .Field("NextButton", &LevelSelection::NextButton)
        .Field("levelNum", &LevelSelection::levelNum)
        .Method("BtnLevel", &LevelSelection::BtnLevel)
        .Method("BtnStart", &LevelSelection::BtnStart)
        .Method("NextButtonPressed", &LevelSelection::NextButtonPressed)
        .Method("BtnBack", &LevelSelection::BtnBack);
}

void LevelSelection::OnStart() {
    if (MobAdsNetwork::instance) {
        MobAdsNetwork::instance->ShowCustomBanner();
        MobAdsNetwork::instance->HideBanner();
    }
    // A level left paused or timed out may have stopped time and audio.
    engine().SetTimeScale(1);
    engine().listener().SetPaused(false);
    levelNum = 1;
    // A fresh install reads 0 for both keys: repaired before anything reads them.
    if (_ProgressPrefs::GetLevelNumber() == 0) _ProgressPrefs::SetLevelNumber(1);
    if (_ProgressPrefs::GetCurrentLevelNumber() == 0) _ProgressPrefs::SetCurrentLevelNumber(1);
    const int unlocked = _ProgressPrefs::GetLevelNumber();
    for (int i = 0; i < unlocked && i < static_cast<int>(locks.size()); ++i)
        if (GameObject* lock = locks[i].get()) lock->SetActive(false);
    levelNum = _ProgressPrefs::GetCurrentLevelNumber();
    Highlight();
}

// A locked level can be chosen and highlighted; only start refuses it.
void LevelSelection::BtnLevel(int num) {
    SoundsManager::Cue(SoundsLocation::N_P_BtnSoun);
    levelNum = num;
    Highlight();
}

void LevelSelection::BtnStart() {
    if (_ProgressPrefs::GetLevelNumber() >= levelNum) {
        SoundsManager::Cue(SoundsLocation::ButtonSound);
        _ProgressPrefs::SetCurrentLevelNumber(levelNum);
        if (MobAdsNetwork::instance) {
            MobAdsNetwork::instance->ShowInterstitial("LoadingBeforeGameplay");
            MobAdsNetwork::instance->ShowCustomBanner();
            MobAdsNetwork::instance->HideBanner();
        }
        if (GameObject* panel = loadingMenu.get()) panel->SetActive(true);
        StartRoutine(Loading());
    }
    engine().log().Info("Level Selected " + std::to_string(levelNum));
}

void LevelSelection::NextButtonPressed() { engine().LoadScene("2_GamePlay"); }

void LevelSelection::BtnBack() {
    SoundsManager::Cue(SoundsLocation::ButtonSound);
    engine().LoadScene("0_MainMenu");
}

// Every tile at the normal size, the chosen one (if it has a tile) a little smaller.
void LevelSelection::Highlight() {
    const Vec3 normal{kButtonScale, kButtonScale, kButtonScale};
    for (const ObjectRef& level : levels)
        if (GameObject* o = level.get()) o->transform().SetLocalScale(normal);
    const int index = levelNum - 1;
    if (index < 0 || index >= static_cast<int>(levels.size())) return;
    if (GameObject* chosen = levels[index].get())
        chosen->transform().SetLocalScale({kSelectedScale, kSelectedScale, kSelectedScale});
}

// Game time: the time scale is 1 here, set on the first frame.
Routine LevelSelection::Loading() {
    co_await WaitSeconds(kLoadingSeconds);
    if (Button* next = NextButton.get()) next->interactable = true;
}

}  // namespace kr
