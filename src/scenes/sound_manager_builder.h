#pragma once
// Puts the sound manager into the scene being built: its object "SoundsManager" with the mixer (exposed
// parameters "BG_Sound" and "Music", 0 dB), one child object per audio source named after the manager's
// field ("MainMenuMusic", "GamePlayMusic", "ButtonSound", "PlayButtonSound", "N_P_ButtonSound",
// "LevelComplete_DS", "LevelFail_DS", "PickupSound") carrying its synthesised clip, and the settings
// controls bound to the manager's handlers.
//
// Call it from a scene builder. Every scene that carries the manager calls it; the copy built by a
// later scene removes itself, and the first one (with its settings panel) lives on.
#include "platform/ui.h"

namespace kr {

class Engine;
class GameObject;
class SoundsManager;

// The settings panel's widgets, built by the menu scene; any of them may be missing.
struct SoundsManagerWiring {
    // Moved under the manager's object (beneath a canvas of its own, with the sorting order and reference
    // height of the canvas it was under), so the panel lives as long as the manager does and a later
    // scene's copy takes its own panel with it when it goes. Hidden at start.
    GameObject* settingsPanel = nullptr;
    // Their range becomes the mixer's, -80..0 dB, and they start at 0 dB; each change calls
    // SetSoundsLevel / SetMusicLevel with the new value.
    Slider* soundsSlider = nullptr;
    Slider* musicSlider = nullptr;
    // Each change calls MusicController / SoundController / VibrationController.
    Toggle* musicToggle = nullptr;
    Toggle* soundToggle = nullptr;
    Toggle* vibrationToggle = nullptr;
};

// With an empty wiring (the gameplay scene) the manager has no panel and no controls: the switches keep
// working from the store (music, sound and vibration follow the stored values), SettingsPanel does
// nothing, so the audio cannot be paused with no OK button to undo it, and the sliders' handlers still
// set the mixer.
SoundsManager& AddSoundsManager(Engine& engine, const SoundsManagerWiring& ui = {});

}  // namespace kr
