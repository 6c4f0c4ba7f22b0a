/*
 * Runs a level from its start to time-over: freezing and unfreezing play, the countdown with its
 * clock text, and the turning sky. OnStart leaves play frozen, and the countdown first moves once
 * BtnOk or ColorChangeToOne clears `onetime`. From then on OnUpdate takes the frame time off
 * Count, which Positioning has set to the level's limit, and calls TimeOver when it runs out.
 * `onetime` is the gate that pause, outcomes and intro share, while `twotime` keeps time-over from
 * being handled again in the same level.
 */
#include "gameplay/GamePlayScript.h"

#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "gameplay/CollisionScript.h"
#include "gameplay/GamePlayScript_services.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/vehicle.h"

namespace kr {

using gameplay::Ads;
using gameplay::Analytics;
using gameplay::Cue;

KR_REGISTER(GamePlayScript)

void GamePlayScript::Describe(TypeBuilder<GamePlayScript>& t) {
    t.Field("LPlay", &GamePlayScript::LPlay)
        .Field("popups", &GamePlayScript::popups)
        .Field("timer", &GamePlayScript::timer)
        .Field("Count", &GamePlayScript::Count)
        .Field("Truck", &GamePlayScript::Truck)
        .Field("canvas", &GamePlayScript::canvas)
        .Field("loading", &GamePlayScript::loading)
        .Field("gas", &GamePlayScript::gas)
        .Field("brake", &GamePlayScript::brake)
        .Field("steering", &GamePlayScript::steering)
        .Field("pause", &GamePlayScript::pause)
        .Field("timerBg", &GamePlayScript::timerBg)
        .Field("timerText", &GamePlayScript::timerText)
        .Field("Tutorial", &GamePlayScript::Tutorial)
        .Field("onetime", &GamePlayScript::onetime)
        .Field("twotime", &GamePlayScript::twotime)
        .Field("ControlSwitch", &GamePlayScript::ControlSwitch)
        .Field("speedMultiplier", &GamePlayScript::speedMultiplier)
        .StaticField("Static", &GamePlayScript::Static)
        .Field("LoadingNextBtn_Selection", &GamePlayScript::LoadingNextBtn_Selection)
        .Field("LoadingNextBtn_MainMenu", &GamePlayScript::LoadingNextBtn_MainMenu)
        .Field("LoadingNextBtn_Replay", &GamePlayScript::LoadingNextBtn_Replay)
        .Field("CheckInternet", &GamePlayScript::CheckInternet)
        .Field("PermissionForAd", &GamePlayScript::PermissionForAd)
        .Field("youAreRewarded", &GamePlayScript::youAreRewarded)
        .Field("WatchVideoBtn", &GamePlayScript::WatchVideoBtn)
        .Field("PlayerScript", &GamePlayScript::PlayerScript)
        .Field("IsRewardedBtn", &GamePlayScript::IsRewardedBtn);
    // These strings are how methods are found by name: the intro dialog's slide-out in BtnOk ends
    // by asking for "ColorChangeToOne", so renaming a method means checking its string too. The
    // cast on moveDeliveryPoint picks the six-number overload, as the bare name would be
    // ambiguous.
    t.Method("ColorChangeToZero", &GamePlayScript::ColorChangeToZero)
        .Method("ColorChangeToOne", &GamePlayScript::ColorChangeToOne)
        .Method("LevelWin", &GamePlayScript::LevelWin)
        .Method("LevelFail", &GamePlayScript::LevelFail)
        .Method("OpenLock", &GamePlayScript::OpenLock)
        .Method("ShowAds", &GamePlayScript::ShowAds)
        .Method("BtnPause", &GamePlayScript::BtnPause)
        .Method("BtnResume", &GamePlayScript::BtnResume)
        .Method("BtnNextLevel", &GamePlayScript::BtnNextLevel)
        .Method("BtnMenu", &GamePlayScript::BtnMenu)
        .Method("BtnReplay", &GamePlayScript::BtnReplay)
        .Method("LoadingNextBtnForSelection", &GamePlayScript::LoadingNextBtnForSelection)
        .Method("LoadingNextBtnForMenu", &GamePlayScript::LoadingNextBtnForMenu)
        .Method("LoadingNextButtonForReplay", &GamePlayScript::LoadingNextButtonForReplay)
        .Method("Positioning", &GamePlayScript::Positioning)
        .Method("moveDeliveryPoint",
                static_cast<void (GamePlayScript::*)(std::string, float, float, float, float, float, float)>(
                    &GamePlayScript::moveDeliveryPoint))
        .Method("BtnOk", &GamePlayScript::BtnOk)
        .Method("OnTutorial", &GamePlayScript::OnTutorial)
        .Method("OnTutorialSkip", &GamePlayScript::OnTutorialSkip)
        .Method("OnControlSwitch", &GamePlayScript::OnControlSwitch)
        .Method("ControlBtn", &GamePlayScript::ControlBtn)
        .Method("Steer", &GamePlayScript::Steer)
        .Method("CheckForRateUs", &GamePlayScript::CheckForRateUs);
    t.Field("storeAddress", &GamePlayScript::storeAddress);
    t.Method("BtnRateUs", &GamePlayScript::BtnRateUs)
        .Method("BtnNo", &GamePlayScript::BtnNo)
        .Method("WatchVideo", &GamePlayScript::WatchVideo)
        .Method("WatchVideo_yes", &GamePlayScript::WatchVideo_yes)
        .Method("WatchVideo_No", &GamePlayScript::WatchVideo_No)
        .Method("RewardSuccessfull", &GamePlayScript::RewardSuccessfull)
        .Method("RewardFailed", &GamePlayScript::RewardFailed)
        .Method("AdReward", &GamePlayScript::AdReward)
        .Method("Ok_CheckInternet", &GamePlayScript::Ok_CheckInternet)
        .Method("ok_RewardedPannel", &GamePlayScript::ok_RewardedPannel);
}

void GamePlayScript::OnCreate() {
    Static = this;
    // The level's clock and its WaitSeconds routines run on game time, so a scene entered with
    // time stopped would never get going.
    engine().SetTimeScale(1);
}

// A level's pause ends with the level: a way out that is none of its buttons (the back key's scene
// switch) would otherwise carry the stopped time into the menus.
void GamePlayScript::OnDestroy() {
    // When the next scene's controller is created before this one is destroyed, `Static` already
    // points to the new one and must be left alone.
    if (Static == this) Static = nullptr;
    if (engine().time().timeScale == 0) engine().SetTimeScale(1);
}

void GamePlayScript::OnStart() {
    if (MobAdsNetwork* ads = Ads()) {
        ads->HideCustomBanner();
        ads->ShowBanner();
    }
    // Count has to be at least 1 even while frozen, because OnUpdate tests for time-over before it
    // looks at `onetime`.
    onetime = true;
    twotime = false;
    ColorChangeToZero();
    // "Tutorial" is 0 until the first-play tutorial has run; any other value than 0 or 1 does neither.
    const int tutorial = engine().store().GetInt("Tutorial");
    if (tutorial == 0) {
        OnTutorial();
        // On a first play Positioning waits until the tutorial ends. The id is kept so that
        // OnTutorialSkip can stop the wait; OnTutorialTime zeroes it before calling
        // OnTutorialSkip, so the routine does not try to stop itself.
        tutorialRoutine_ = StartRoutine(OnTutorialTime());
    } else if (tutorial == 1) {
        Positioning();
    }
    VehicleController::SetControlMode(ControlMode::SteeringWheel);
    Cue(SoundsLocation::GamePlayMusic);
    if (AnalyticsReporter* analytics = Analytics()) analytics->LevelStarted(gameplay::LevelText());
}

void GamePlayScript::OnUpdate() {
    // The sky turns with game time, so it stands still while the game is paused.
    if (auto& sky = engine().renderSettings().skybox)
        sky->SetFloat("_Rotation", static_cast<float>(engine().time().time) * speedMultiplier);
    // Tested on the value from before this frame's decrement: the frame that takes Count below 1 still
    // shows 00:00, and time-over follows on the next one.
    if (Count < 1 && !twotime) TimeOver();
    // TimeOver sets `onetime`, so its own frame already leaves here and Count is not lowered
    // further.
    if (onetime) return;
    Count -= static_cast<float>(engine().time().deltaTime);
    if (Text* text = timer.get()) {
        const Clock clock = ClockOf(Count);
        // `clockShown_` is empty until the first running frame, which therefore builds the text.
        // Later frames reuse it within a second: 65.9 and 65.2 both give 1 minute 5 seconds.
        if (!clockShown_ || !SameBits(*clockShown_, clock)) {
            clockShown_ = clock;
            clockText_ = FormatClock(clock);
        }
        text->text = clockText_;
        // The last ten seconds show in red, so the player sees time running out at a glance.
        text->color = Count < kWarningSeconds ? kWarningColour : Color::White();
    }
}

// The flag goes up first, so a win or fail arriving later shows no panel of its own. If an outcome
// was recorded before, its panel stays and only the audio, the countdown and time are stopped.
void GamePlayScript::TimeOver() {
    GameManager& run = GameManager::Instance();
    run.timeover = true;
    engine().listener().SetPaused(true);
    if (!run.gameover && !run.win) {
        ColorChangeToZero();
        SetPopup(kTimeOver, true);
        if (MobAdsNetwork* ads = Ads()) ads->ShowInterstitial("TimeOver");
    }
    onetime = true;
    // Count stays below 1 from here on, so without this flag OnUpdate would call TimeOver again on
    // the next frame.
    twotime = true;
    engine().SetTimeScale(0);
}

GamePlayScript::Clock GamePlayScript::ClockOf(float seconds) {
    // For 125.7 the parts are floor(2.095) = 2 and floor(5.7) = 5, shown as 02:05. Floor rounds
    // downwards, so -0.5 gives -1 for both.
    return {std::floor(seconds / 60.0f), std::floor(std::fmod(seconds, 60.0f))};
}

std::string GamePlayScript::FormatClock(Clock clock) {
    // Two digits at least, the sign before them, as the "00" number format writes a negative number.
    auto twoDigits = [](double v) {
        char buffer[32];
        // The sign is written apart because the width of 2 would count it: -5 would come out as
        // "-5" instead of "-05". Longer values are not cut to two digits, so 100 minutes reads
        // "100".
        std::snprintf(buffer, sizeof buffer, v < 0 ? "-%02.0f" : "%02.0f", std::fabs(v));
        return std::string(buffer);
    };
    return twoDigits(clock.minutes) + ":" + twoDigits(clock.seconds);
}

std::string GamePlayScript::FormatTime(float seconds) { return FormatClock(ClockOf(seconds)); }

// Leaves the time scale and the HUD canvas as they are; callers that want the world to stop, such
// as BtnPause and LevelFail, set the scale to 0 themselves.
void GamePlayScript::ColorChangeToZero() {
    onetime = true;
    SetVanInput(false);
}

// Does not restart stopped time, which is why BtnResume sets the scale to 1 itself.
void GamePlayScript::ColorChangeToOne() {
    onetime = false;
    if (GameObject* hud = canvas.get())
        if (auto* c = hud->GetComponent<Canvas>()) c->SetEnabled(true);
    SetVanInput(true);
}

void GamePlayScript::SetVanInput(bool enabled) {
    if (GameObject* van = Truck.get())
        if (auto* controller = van->GetComponent<VehicleController>()) controller->SetInputEnabled(enabled);
}

void GamePlayScript::SetShown(const ObjectRef& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}

void GamePlayScript::SetPopup(int index, bool shown) {
    // The panel list is filled from outside this class and may be shorter than the Popup enum:
    // with five entries, kRateUs (5) is silently ignored.
    if (index >= 0 && index < static_cast<int>(popups.size())) SetShown(popups[index], shown);
}

// This is the level being played, not the highest unlocked one, which GetLevelNumber returns;
// OpenLock compares the two.
int GamePlayScript::CurrentLevel() { return _ProgressPrefs::GetCurrentLevelNumber(); }

}  // namespace kr
