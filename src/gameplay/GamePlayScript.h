#pragma once
// The controller of the gameplay scene "2_GamePlay": it turns the shared city into the chosen level,
// runs the countdown and the sky's spin, freezes and unfreezes play, handles the three outcomes (win,
// fail, time over) with the unlock of the next level, pause and resume, and the three ways out of the
// level through the loading panel. Other gameplay components reach it through `Static`.
//
// Every manager it calls (sound, ads, analytics) may be missing: a missing one removes only its effect.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

class CollisionScript;

class GamePlayScript : public Component {
    KR_COMPONENT(GamePlayScript)
public:
    // Panel indices of `popups`.
    enum Popup { kPause = 0, kFailed = 1, kComplete = 2, kCompleteLast = 3, kTimeOver = 4, kRateUs = 5 };
    static constexpr double kLoadingSeconds = 7;  // game time before a continue button can be pressed
    static constexpr double kTutorialSeconds = 5;
    static constexpr float kWarningSeconds = 10;  // the timer turns red below this
    static constexpr Color kWarningColour{1, 0.25f, 0.2f, 1};

    std::vector<ObjectRef> LPlay;   // per-level content roots: level N shows element N-1
    std::vector<ObjectRef> popups;  // outcome and dialog panels, by Popup index
    Ref<Text> timer;                // the remaining time as "mm:ss"
    float Count = 10;               // seconds left; the level set-up replaces it
    ObjectRef Truck;                // the player's van, with its vehicle controller
    ObjectRef canvas;               // the driving HUD; its Canvas component is switched on and off
    ObjectRef loading;              // loading panel of the ways out
    ObjectRef gas, brake, steering, pause, timerBg, timerText;  // HUD parts, held for the scene
    ObjectRef Tutorial;                                         // first-play tutorial panel
    bool onetime = false;                                       // the countdown is frozen
    bool twotime = false;                                       // time-over was handled in this level
    Ref<Toggle> ControlSwitch;                                  // on: touch buttons; off: steering wheel
    float speedMultiplier = 2;                       // degrees of sky "_Rotation" per second of game time
    static inline GamePlayScript* Static = nullptr;  // the controller of the loaded gameplay scene
    ObjectRef LoadingNextBtn_Selection;              // continue buttons of the loading panel
    ObjectRef LoadingNextBtn_MainMenu;
    ObjectRef LoadingNextBtn_Replay;
    ObjectRef CheckInternet, PermissionForAd, youAreRewarded, WatchVideoBtn;  // rewarded refill
    Ref<CollisionScript> PlayerScript;                                        // the van's health and hearts
    bool IsRewardedBtn = true;  // cleared when a reward is granted
    // The app store's web address (a setting shared with the main menu), for the rate-us prompt.
    std::string storeAddress = "https://play.google.com";

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // Freeze: the countdown stops and the van's input goes off.
    void ColorChangeToZero();
    // Unfreeze: the countdown runs, the HUD canvas shows and the van's input comes back.
    void ColorChangeToOne();

    // Outcomes. The first one recorded is the one whose panel shows.
    void LevelWin();
    void LevelFail();
    void OpenLock();  // unlocks the next level after a win of the highest unlocked one
    void ShowAds();

    void BtnPause();
    void BtnResume();

    // Ways out: each shows the loading panel with its own continue button, which becomes pressable
    // after kLoadingSeconds of game time.
    void BtnNextLevel();
    void BtnMenu();
    void BtnReplay();
    Routine LoadingForSelection();
    Routine LoadingForMenu();
    Routine LoadingForThisScene();
    void LoadingNextBtnForSelection();
    void LoadingNextBtnForMenu();
    void LoadingNextButtonForReplay();

    // Level set-up and intro.
    void Positioning();
    // The seconds level `level` allows (its set-up's `Count`); 0 outside 1 to 8.
    static float TimeLimit(int level);
    // Places the active object `name`: `pos` relative to its parent, `rot` world Euler angles (degrees).
    // Nothing happens when no active object has that name.
    void moveDeliveryPoint(std::string name, Vec3 pos, Vec3 rot);
    // The same with the six numbers apart, so scenarios can call it by name.
    void moveDeliveryPoint(std::string name, float x, float y, float z, float rx, float ry, float rz);
    void BtnOk();
    void OnTutorial();
    Routine OnTutorialTime();
    // Ends the tutorial: hides it, sets the level up and stores "Tutorial" = 1. Called early (the
    // tutorial's skip button), it also ends the 5-s wait, so the set-up runs once.
    void OnTutorialSkip();

    // Steering modes; the choice lasts until the next level starts.
    void OnControlSwitch();
    void ControlBtn();
    void Steer();

    // Rate-us prompt: every third shown win while "Rate" is 0.
    void CheckForRateUs();
    // Rate: hides the prompt, stores "Rate" = 1 for good and opens the app's store page.
    void BtnRateUs();
    // Not now: hides the prompt; the count of wins goes on from 0.
    void BtnNo();

    // Rewarded refill. The offer stops time and asks; yes shows a rewarded advertisement ("LivesGiven")
    // while the device is online, and the reward refills the van's hearts. It adds no time. Without an
    // ad manager yes shows nothing and the question stays open. Each operation ends with a click.
    void WatchVideo();
    void WatchVideo_yes();
    void WatchVideo_No();
    // The ad manager's outcomes; it may call them a frame later, so they reach the controller by handle.
    void RewardSuccessfull();
    void RewardFailed();
    // Health 100, every heart on, the reward panel up, audio paused and the offer gone for this level.
    // Without a PlayerScript only the panels, the audio and the offer change.
    void AdReward();
    void Ok_CheckInternet();
    // Closes the reward panel and sets the health back to 3 with every heart on.
    void ok_RewardedPannel();

    // "{0:00}:{1:00}" of whole minutes and seconds: 65.5 → "01:05", 0.5 → "00:00".
    static std::string FormatTime(float seconds);

private:
    void TimeOver();
    void SetPopup(int index, bool shown);
    void SetVanInput(bool enabled);
    void ShowLoading(const ObjectRef& shownButton);
    static void SetShown(const ObjectRef& object, bool shown);
    static void SetInteractable(const ObjectRef& buttonObject);
    static int CurrentLevel();
    void RefillHearts(int health);
    RoutineId tutorialRoutine_ = 0;  // the tutorial's 5-s wait while it runs
    // The clock's whole minutes and seconds, and their text: written out again only when they change.
    struct Clock {
        double minutes = 0, seconds = 0;
    };
    static Clock ClockOf(float seconds);
    static std::string FormatClock(Clock clock);
    std::optional<Clock> clockShown_;
    std::string clockText_;
};

}  // namespace kr
