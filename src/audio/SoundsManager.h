#pragma once
// The one long-lived audio manager: every sound cue, the two music tracks, the music, sound and
// vibration switches, the two volume sliders and the settings panel. Screens name a cue; the manager
// decides what to play, pause or vibrate. The first copy survives scene loads; later copies remove
// themselves.
//
// Every reference may be missing (a scene without a settings panel passes none): a missing source,
// control or mixer removes only its own effect.
#include <string>

#include "audio/SoundsLocation.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

class SoundsManager : public Component {
    KR_COMPONENT(SoundsManager)
public:
    // The single live manager, or null.
    static inline SoundsManager* instance = nullptr;

    ObjectRef Settings;  // the settings panel
    Ref<Slider> SoundsSlider;
    Ref<Slider> MusicSlider;
    Ref<AudioMixer> Audio_Mixer;  // exposes "BG_Sound" and "Music"
    Ref<AudioSource> MainMenuMusic;
    Ref<AudioSource> GamePlayMusic;
    Ref<AudioSource> MusicSource;  // the current track: one of the two above
    Ref<AudioSource> ButtonSound;
    Ref<AudioSource> PlayButtonSound;
    Ref<AudioSource> N_P_ButtonSound;
    Ref<AudioSource> LevelComplete_DS;
    Ref<AudioSource> LevelFail_DS;
    Ref<AudioSource> PickupSound;
    Ref<Toggle> MusicToggle;
    Ref<Toggle> SoundToggle;
    Ref<Toggle> VibrationToggle;

    // Plays, pauses or vibrates for one cue and writes "sound cue CUE". Values outside the enumeration
    // do nothing.
    void Play_Sound(SoundsLocation cue);
    // Play_Sound on the live manager; nothing when there is none (a scene loaded without it).
    static void Cue(SoundsLocation cue) {
        if (instance) instance->Play_Sound(cue);
    }

    void SettingsPanel();
    void SettingsPanelOk();

    // The switches' handlers: each reads its control's current state (nothing happens without one).
    void MusicController();
    void SoundController();
    void VibrationController();

    // The sliders' handlers: the level goes to the mixer unchanged, in its decibels.
    void SetSoundsLevel(float level);
    void SetMusicLevel(float level);

    // Apply one stored switch to audio and to its control; a stored value other than 0 or 1 changes
    // nothing.
    void MusicBehaviour();
    void SoundBehaviour();
    void VibrationBehaviour();

    // Plays or pauses the current track under the music switch.
    void OnMusicSource(bool play);
    // One short vibration when the vibration switch is on.
    void PlayVibration();

    void OnCreate() override;
    void OnStart() override;
    void OnSceneLoaded(const std::string& sceneName) override;
    void OnDestroy() override;

private:
    void PickMusicForScene(const std::string& sceneName);
    void ApplyExemptions();
    void HoldAllButClicks();
    void ReleaseClicks();
    void Play(const Ref<AudioSource>& source);
    void Pause(const Ref<AudioSource>& source);
    int Read(const char* key) const;
    void Save(const char* key, int value);

    bool setUp_ = false;  // the initial set-up has run
};

}  // namespace kr
