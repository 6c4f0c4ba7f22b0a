// The three ways out of a level. Each shows the loading panel with its own continue button; the button
// becomes pressable after kLoadingSeconds of game time and then loads the destination.
#include "gameplay/GamePlayScript.h"
#include "gameplay/GamePlayScript_services.h"

namespace kr {

using gameplay::Ads;
using gameplay::Cue;

// The time scale stays as it is, so the 7-second wait only runs where play runs (the win panels).
void GamePlayScript::BtnNextLevel() {
    ShowLoading(LoadingNextBtn_Selection);
    Cue(SoundsLocation::ButtonSound);
    Cue(SoundsLocation::MainMenu);
    Cue(SoundsLocation::Resume);
    if (MobAdsNetwork* ads = Ads()) {
        ads->ShowInterstitial("LoadingNextButton");
        ads->HideBanner();
        ads->ShowCustomBanner();
    }
    SetShown(Truck, false);
    StartRoutine(LoadingForSelection());
}

void GamePlayScript::BtnMenu() {
    engine().SetTimeScale(1);
    Cue(SoundsLocation::Resume);
    Cue(SoundsLocation::ButtonSound);
    SetShown(Truck, false);
    ShowLoading(LoadingNextBtn_MainMenu);
    if (MobAdsNetwork* ads = Ads()) {
        ads->ShowInterstitial("LoadingHome");
        ads->ShowCustomBanner();
        ads->HideBanner();
    }
    StartRoutine(LoadingForMenu());
}

void GamePlayScript::BtnReplay() {
    engine().SetTimeScale(1);
    SetShown(Truck, false);
    ShowLoading(LoadingNextBtn_Replay);
    Cue(SoundsLocation::ButtonSound);
    Cue(SoundsLocation::Resume);
    if (MobAdsNetwork* ads = Ads()) {
        ads->ShowInterstitial("LoadingReplay");
        ads->ShowCustomBanner();
        ads->HideBanner();
    }
    StartRoutine(LoadingForThisScene());
}

// The panel, its one continue button, then the other two hidden. Walking Replay, MainMenu, Selection
// hides them in the order each leave button names them.
void GamePlayScript::ShowLoading(const ObjectRef& shownButton) {
    SetShown(loading, true);
    SetShown(shownButton, true);
    for (const ObjectRef* other :
         {&LoadingNextBtn_Replay, &LoadingNextBtn_MainMenu, &LoadingNextBtn_Selection})
        if (other->id() != shownButton.id()) SetShown(*other, false);
}

void GamePlayScript::SetInteractable(const ObjectRef& buttonObject) {
    if (GameObject* o = buttonObject.get())
        if (auto* button = o->GetComponent<Button>()) button->interactable = true;
}

Routine GamePlayScript::LoadingForSelection() {
    co_await WaitSeconds(kLoadingSeconds);
    SetInteractable(LoadingNextBtn_Selection);
}

Routine GamePlayScript::LoadingForMenu() {
    co_await WaitSeconds(kLoadingSeconds);
    SetInteractable(LoadingNextBtn_MainMenu);
}

Routine GamePlayScript::LoadingForThisScene() {
    co_await WaitSeconds(kLoadingSeconds);
    SetInteractable(LoadingNextBtn_Replay);
}

void GamePlayScript::LoadingNextBtnForSelection() { engine().LoadScene("1_LevelSelection"); }

void GamePlayScript::LoadingNextBtnForMenu() { engine().LoadScene("0_MainMenu"); }

// The same scene again by its build index, so a replay starts from a fresh load.
void GamePlayScript::LoadingNextButtonForReplay() { engine().LoadScene(engine().activeSceneBuildIndex()); }

}  // namespace kr
