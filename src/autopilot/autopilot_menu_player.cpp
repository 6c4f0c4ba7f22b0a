#include "autopilot/autopilot_menu_player.h"

#include <cmath>

#include "gameplay/GamePlayScript.h"
#include "menus/LevelSelection.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "sdk/primary_network.h"
#include "sdk/second_network.h"

namespace kr {
namespace {

// The intro dialog is at rest once its slide-in has brought it this close to its place.
constexpr float kDialogAtRest = 0.05f;

bool Shown(const ObjectRef& o) { return o && o->activeInHierarchy(); }

}  // namespace

void MenuPlayer::Tick(Engine& engine) {
    if (CloseAdvertisement()) return;
    const double now = engine.time().realTime;
    if (now < nextTapAt_) return;
    if (AnswerConsentForm(engine)) {
        nextTapAt_ = now + kTapInterval;
        return;
    }
    const std::string& scene = engine.activeSceneName();
    bool tapped = false;
    if (scene == "Startup")
        tapped = PlayStartup(engine);
    else if (scene == "0_MainMenu")
        tapped = PlayMainMenu(engine);
    else if (scene == "1_LevelSelection")
        tapped = PlayLevelSelection(engine);
    else if (scene == "2_GamePlay")
        tapped = PlayGameplay(engine);
    if (tapped) nextTapAt_ = now + kTapInterval;
}

// The form covers the game: a press in the middle of its ACCEPT, as the window would pass it on.
bool MenuPlayer::AnswerConsentForm(Engine& engine) {
    const std::optional<ConsentDialogLayout> dialog = primary_.consentDialog();
    if (!dialog) return false;
    if (!primary_.consentStandIn().Press(dialog->accept.center(), engine.screen().width,
                                         engine.screen().height))
        return false;
    lastTap_ = consent_dialog::kAccept;
    return true;
}

// The close button of a full-screen advertisement shows once its countdown has run out.
bool MenuPlayer::CloseAdvertisement() {
    if (auto ad = primary_.openFullScreenAd()) {
        if (ad->secondsLeft <= 0) primary_.Close();
        return true;
    }
    if (auto ad = second_.openFullScreenAd()) {
        if (ad->secondsLeft <= 0) second_.Close();
        return true;
    }
    return false;
}

bool MenuPlayer::PlayStartup(Engine& engine) { return Tap(engine, "BtnConsentAccept"); }

bool MenuPlayer::PlayMainMenu(Engine& engine) {
    if (Tap(engine, "BtnAccept")) return true;  // the privacy policy, until it was accepted once
    if (Tap(engine, "BtnNo")) return true;      // an exit dialog opened by mistake
    return Tap(engine, "BtnPlay");
}

bool MenuPlayer::PlayLevelSelection(Engine& engine) {
    auto* selection = engine.FindComponent<LevelSelection>();
    if (!selection) return false;
    if (Button* next = selection->NextButton.get(); next && next->gameObject().activeInHierarchy())
        return next->IsInteractable() && Tap(engine, next->gameObject().name());
    if (selection->levelNum != level_) return Tap(engine, "Level" + std::to_string(level_));
    return Tap(engine, "BtnStart");
}

bool MenuPlayer::PlayGameplay(Engine& engine) {
    GamePlayScript* level = GamePlayScript::Static;
    if (!level) return false;
    const auto& popups = level->popups;
    auto popup = [&](int i) {
        return i < int(popups.size()) && Shown(popups[size_t(i)]) ? popups[size_t(i)].get() : nullptr;
    };
    // "Not now" on the rate-us prompt, once; should the prompt stay up, the win panel under it is next.
    GameObject* rate = popup(GamePlayScript::kRateUs);
    if (!rate) rateAnswered_ = false;
    if (rate && !rateAnswered_) return rateAnswered_ = TapChild(rate, "NoBtn");
    if (GameObject* loading = level->loading.get(); loading && loading->activeInHierarchy()) {
        GameObject* next = level->LoadingNextBtn_Selection.get();
        auto* button = next ? next->GetComponent<Button>() : nullptr;
        return button && button->IsInteractable() && Tap(engine, next->name());
    }
    // A win panel of an earlier level (the run has moved on) is always left; the current level's only when
    // another level follows.
    GameObject* won = popup(GamePlayScript::kComplete);
    GameObject* wonLast = popup(GamePlayScript::kCompleteLast);
    if (won || wonLast) {
        if (!leaveWins_ && engine.store().GetInt("levelConditions") == level_) return false;
        return won ? TapChild(won, "NextBtn") : TapChild(wonLast, "LevelsBtn");
    }
    return PlayIntro(engine);
}

// OK once the level's dialog has slid in, as a player reads it and taps.
bool MenuPlayer::PlayIntro(Engine& engine) {
    GamePlayScript* level = GamePlayScript::Static;
    GameObject* dialog = engine.FindByName("Level" + std::to_string(level_));
    if (!level->onetime || !dialog) return false;
    Vec3 at = dialog->transform().localPosition();
    if (std::fabs(at.x) > kDialogAtRest || std::fabs(at.y) > kDialogAtRest) return false;
    return Tap(engine, "Level" + std::to_string(level_) + "_OK");
}

bool MenuPlayer::Tap(Engine& engine, const std::string& name) {
    GameObject* o = engine.FindByName(name);
    auto* button = o ? o->GetComponent<Button>() : nullptr;
    if (!button || !button->Press()) return false;
    lastTap_ = name;
    return true;
}

bool MenuPlayer::TapChild(GameObject* panel, const std::string& name) {
    GameObject* o = panel ? panel->FindChild(name) : nullptr;
    auto* button = o ? o->GetComponent<Button>() : nullptr;
    if (!button || !button->Press()) return false;
    lastTap_ = panel->name() + "/" + name;
    return true;
}

}  // namespace kr
