#pragma once
// Plays the game's screens as a player taps them, one tap at a time and only through Button::Press:
// the first-run consent question, the privacy policy, Play, the level's tile and Start, the loading
// panels' continue buttons once they can be pressed, the level's intro OK, "Not now" on the rate-us
// prompt and Next on the win panel. The consent module's form is answered with a press on its ACCEPT,
// and an advertisement that covers the game is closed as soon as its close button allows.
#include <string>

#include "platform/engine.h"

namespace kr {

class PrimaryNetwork;
class SecondNetwork;

class MenuPlayer {
public:
    // Real seconds between two taps: a player's thumb, and time for the screen to answer.
    static constexpr double kTapInterval = 0.25;

    MenuPlayer(PrimaryNetwork& primary, SecondNetwork& second) : primary_(primary), second_(second) {}

    // The level to choose on the level selection and to start.
    void SetLevel(int level) { level_ = level; }
    // Whether to go on from the win panel of the level set (false: stay on it, the run is over there).
    void SetLeaveWins(bool leave) { leaveWins_ = leave; }

    // One frame: closes an advertisement that can be closed, or taps what the screen asks for.
    void Tick(Engine& engine);
    // The last button tapped ("" before the first), for a report of where a run got stuck.
    const std::string& lastTap() const { return lastTap_; }

private:
    bool AnswerConsentForm(Engine& engine);
    bool CloseAdvertisement();
    bool PlayStartup(Engine& engine);
    bool PlayMainMenu(Engine& engine);
    bool PlayLevelSelection(Engine& engine);
    bool PlayGameplay(Engine& engine);
    bool PlayIntro(Engine& engine);
    // Taps the active button of that name (or under `panel`); false when there is none to tap.
    bool Tap(Engine& engine, const std::string& name);
    bool TapChild(GameObject* panel, const std::string& name);

    PrimaryNetwork& primary_;
    SecondNetwork& second_;
    int level_ = 1;
    bool leaveWins_ = true;
    bool rateAnswered_ = false;  // the rate-us prompt on screen was answered
    double nextTapAt_ = 0;
    std::string lastTap_;
};

}  // namespace kr
