/*
 * Turns cues, switches and sliders into calls on the audio sources, the mixer, the listener and
 * the device, and keeps the switches in the store as 0 or 1. OnStart does the set-up for the live
 * copy, and OnSceneLoaded waits until that has happened. Music goes through MusicSource, which the
 * scene name selects, and sounds only while the stored "Music" is 1. The sound switch works
 * through the listener's volume, while a pause combines the listener's pause with an exemption for
 * ButtonSound, so whatever ends a pause has to undo both.
 */
#include "audio/SoundsManager.h"

#include "platform/device.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/trace.h"

namespace kr {

KR_REGISTER(SoundsManager)

void SoundsManager::Describe(TypeBuilder<SoundsManager>& t) {
    t.StaticField("instance", &SoundsManager::instance)
        .Field("Settings", &SoundsManager::Settings)
        .Field("SoundsSlider", &SoundsManager::SoundsSlider)
        .Field("MusicSlider", &SoundsManager::MusicSlider)
        .Field("Audio_Mixer", &SoundsManager::Audio_Mixer)
        .Field("MainMenuMusic", &SoundsManager::MainMenuMusic)
        .Field("GamePlayMusic", &SoundsManager::GamePlayMusic)
        .Field("MusicSource", &SoundsManager::MusicSource)
        .Field("ButtonSound", &SoundsManager::ButtonSound)
        .Field("PlayButtonSound", &SoundsManager::PlayButtonSound)
        .Field("N_P_ButtonSound", &SoundsManager::N_P_ButtonSound)
        .Field("LevelComplete_DS", &SoundsManager::LevelComplete_DS)
        .Field("LevelFail_DS", &SoundsManager::LevelFail_DS)
        .Field("PickupSound", &SoundsManager::PickupSound)
        .Field("MusicToggle", &SoundsManager::MusicToggle)
        .Field("SoundToggle", &SoundsManager::SoundToggle)
        .Field("VibrationToggle", &SoundsManager::VibrationToggle)
        .Method("Play_Sound", &SoundsManager::Play_Sound)
        .Method("SettingsPanel", &SoundsManager::SettingsPanel)
        .Method("SettingsPanelOk", &SoundsManager::SettingsPanelOk)
        .Method("MusicController", &SoundsManager::MusicController)
        .Method("SoundController", &SoundsManager::SoundController)
        .Method("VibrationController", &SoundsManager::VibrationController)
        .Method("SetSoundsLevel", &SoundsManager::SetSoundsLevel)
        .Method("SetMusicLevel", &SoundsManager::SetMusicLevel)
        .Method("MusicBehaviour", &SoundsManager::MusicBehaviour)
        .Method("SoundBehaviour", &SoundsManager::SoundBehaviour)
        .Method("VibrationBehaviour", &SoundsManager::VibrationBehaviour)
        .Method("OnMusicSource", &SoundsManager::OnMusicSource)
        .Method("PlayVibration", &SoundsManager::PlayVibration);
}

// ---- lifecycle ----

// Each scene may carry a copy: the first lives on, later ones remove themselves before their first frame.
void SoundsManager::OnCreate() {
    if (KeepFirstCopy(instance)) instance = this;
}

void SoundsManager::OnDestroy() {
    // A duplicate that goes away must not clear the pointer to the live manager, hence the
    // comparison.
    if (instance == this) instance = nullptr;
}

void SoundsManager::OnStart() {
    // A duplicate never reaches the store or the listener, and the live manager sets itself up
    // only once.
    if (instance != this || setUp_) return;
    setUp_ = true;
    const std::string& scene = engine().activeSceneName();
    engine().log().Info("Start Function   " + scene);
    // In a scene with any other name MusicSource keeps what it was bound to; if that is empty,
    // playing and pausing it do nothing.
    if (scene == "0_MainMenu") MusicSource = MainMenuMusic;
    if (scene == "2_GamePlay") MusicSource = GamePlayMusic;
    // Has to follow the choice of track, because the volume exemption goes to whatever MusicSource
    // holds at this moment.
    ApplyExemptions();
    // While "FirstTime" reads 0, all three switches are stored as on. This must come before the
    // three calls below, which read those keys: after a first run they start the music, set the
    // listener's volume to 1 and show every toggle on.
    if (Read("FirstTime") == 0) {
        Save("Music", 1);
        Save("Sound", 1);
        Save("Vibration", 1);
        Save("FirstTime", 1);
    }
    MusicBehaviour();
    SoundBehaviour();
    VibrationBehaviour();
}

// The scene this manager was built with is not a change: its set-up on the first frame covers it.
void SoundsManager::OnSceneLoaded(const std::string& sceneName) {
    if (instance != this || !setUp_) return;
    engine().log().Info("Start Function   " + sceneName);
    PickMusicForScene(sceneName);
    // The newly chosen track needs the volume exemption too. The call also takes back the click's
    // pause exemption if a pause had granted it.
    ApplyExemptions();
}

// The new track is not started here: the screen that opens starts it with its music cue.
void SoundsManager::PickMusicForScene(const std::string& sceneName) {
    // Only these two scenes switch tracks and stop the other one; any other name leaves the
    // current track as it is.
    if (sceneName == "0_MainMenu") {
        MusicSource = MainMenuMusic;
        if (AudioSource* s = GamePlayMusic.get()) s->Stop();
    } else if (sceneName == "2_GamePlay") {
        MusicSource = GamePlayMusic;
        if (AudioSource* s = MainMenuMusic.get()) s->Stop();
    }
}

// Clicks follow the listener pause; music ignores the listener volume, so the sound switch never
// silences it.
void SoundsManager::ApplyExemptions() {
    if (AudioSource* s = ButtonSound.get()) s->SetIgnoreListenerPause(false);
    if (AudioSource* s = MusicSource.get()) s->SetIgnoreListenerVolume(true);
}

// ---- cues ----

void SoundsManager::Play_Sound(SoundsLocation cue) {
    int value = static_cast<int>(cue);
    // The limits match the first and last cue, so -1 or 10 returns before the name lookup and the
    // trace. A cue numbered above 9 would need a higher limit here.
    if (value < 0 || value > 9) return;
    engine().trace().Emit("sound cue " + RegisterSoundsLocation()->NameOf(value));
    switch (cue) {
        // Both cues play whatever MusicSource holds: the scene picks the track, not the cue.
        case SoundsLocation::MainMenu:
        case SoundsLocation::GamePlayMusic:
            OnMusicSource(true);
            break;
        case SoundsLocation::Pause:
            OnMusicSource(false);
            HoldAllButClicks();
            break;
        case SoundsLocation::LevelComplete:
            Play(LevelComplete_DS);
            PlayVibration();
            HoldAllButClicks();
            OnMusicSource(false);
            break;
        case SoundsLocation::LevelFail:
            PlayVibration();
            Play(LevelFail_DS);
            HoldAllButClicks();
            OnMusicSource(false);
            break;
        case SoundsLocation::pickup:
            Play(PickupSound);
            break;
        case SoundsLocation::ButtonSound:
            Play(ButtonSound);
            break;
        case SoundsLocation::PlayBtnSoun:
            Play(PlayButtonSound);
            break;
        case SoundsLocation::N_P_BtnSoun:
            Play(N_P_ButtonSound);
            break;
        // With "Music" at 0 the track stays paused, but the listener is released all the same, so
        // the other sounds can be heard again.
        case SoundsLocation::Resume:
            ReleaseClicks();
            OnMusicSource(true);
            engine().listener().SetPaused(false);
            break;
    }
}

// The global pause with the click exempt, so buttons still answer audibly.
void SoundsManager::HoldAllButClicks() {
    // Each call needs its counterpart, ReleaseClicks together with an unpaused listener, as in the
    // Resume cue and SettingsPanelOk.
    if (AudioSource* s = ButtonSound.get()) s->SetIgnoreListenerPause(true);
    engine().listener().SetPaused(true);
}

// Takes back the exemption only; the caller lifts the listener's pause itself.
void SoundsManager::ReleaseClicks() {
    if (AudioSource* s = ButtonSound.get()) s->SetIgnoreListenerPause(false);
}

void SoundsManager::OnMusicSource(bool play) {
    // The store is read on every call, so a changed switch counts from the next cue. With 1
    // stored, `play` decides between playing and pausing; with 0 the track is paused either way.
    // Another value, say 2, still lets a pause through but never starts the track.
    int music = Read("Music");
    if (music == 1 && play) {
        Play(MusicSource);
    } else if (!play) {
        Pause(MusicSource);
    }
    // A player with music off never hears it, whatever the cue.
    if (music == 0) Pause(MusicSource);
}

void SoundsManager::PlayVibration() {
    if (Read("Vibration") == 1) engine().device().Vibrate();
}

// ---- settings panel ----

// Without a panel there would be no OK button to end the pause, so nothing happens.
void SoundsManager::SettingsPanel() {
    GameObject* panel = Settings.get();
    if (!panel) return;
    panel->SetActive(true);
    HoldAllButClicks();
}

// Opening the panel paused the listener and not the music source, so nothing restarts the track
// here, unlike in the Resume cue. The listener is released even when there is no panel to hide.
void SoundsManager::SettingsPanelOk() {
    ReleaseClicks();
    if (GameObject* panel = Settings.get()) panel->SetActive(false);
    engine().listener().SetPaused(false);
}

// ---- switches ----

void SoundsManager::MusicController() {
    Toggle* toggle = MusicToggle.get();
    if (!toggle) return;
    if (toggle->isOn) {
        Save("Music", 1);
        Play(MusicSource);
    } else {
        Save("Music", 0);
        Pause(MusicSource);
    }
}

void SoundsManager::SoundController() {
    Toggle* toggle = SoundToggle.get();
    if (!toggle) return;
    // Sources that follow the listener's volume fall silent at 0 but are not stopped; the current
    // track ignores that volume and plays on.
    engine().listener().SetVolume(toggle->isOn ? 1.f : 0.f);
    Save("Sound", toggle->isOn ? 1 : 0);
}

// Switching vibration on vibrates once, so the player feels what was switched on.
void SoundsManager::VibrationController() {
    Toggle* toggle = VibrationToggle.get();
    if (!toggle) return;
    // Calls the device directly, because PlayVibration would read the stored switch, which is not
    // updated until the next line.
    if (toggle->isOn) engine().device().Vibrate();
    Save("Vibration", toggle->isOn ? 1 : 0);
}

// The controls show the stored state without calling their handlers again: the store already holds
// what the handlers would write.
void SoundsManager::MusicBehaviour() {
    int music = Read("Music");
    if (music != 0 && music != 1) return;
    if (music == 1) {
        Play(MusicSource);
    } else {
        Pause(MusicSource);
    }
    if (Toggle* toggle = MusicToggle.get()) toggle->SetIsOnWithoutNotify(music == 1);
}

void SoundsManager::SoundBehaviour() {
    int sound = Read("Sound");
    if (sound != 0 && sound != 1) return;
    engine().listener().SetVolume(sound == 1 ? 1.f : 0.f);
    if (Toggle* toggle = SoundToggle.get()) toggle->SetIsOnWithoutNotify(sound == 1);
}

void SoundsManager::VibrationBehaviour() {
    int vibration = Read("Vibration");
    if (vibration != 0 && vibration != 1) return;
    // Only the control needs setting: PlayVibration reads the stored switch itself each time.
    if (Toggle* toggle = VibrationToggle.get()) toggle->SetIsOnWithoutNotify(vibration == 1);
}

// ---- sliders ----

// The slider's range is the mixer parameter's range: no conversion between them.
void SoundsManager::SetSoundsLevel(float level) {
    if (AudioMixer* mixer = Audio_Mixer.get()) mixer->SetFloat("BG_Sound", level);
    Slider* slider = SoundsSlider.get();
    // The slider's own value is stored when there is one, otherwise the level passed in: without a
    // slider, a level of -20 is stored as -20.
    engine().store().SetFloat("G_Sound", slider ? slider->value : level);
}

void SoundsManager::SetMusicLevel(float level) {
    // "Music" here is the mixer's parameter. In the store that same name holds the on/off switch,
    // so the level is saved under "G_Music" and leaves the switch untouched.
    if (AudioMixer* mixer = Audio_Mixer.get()) mixer->SetFloat("Music", level);
    Slider* slider = MusicSlider.get();
    engine().store().SetFloat("G_Music", slider ? slider->value : level);
}

// ---- helpers ----

void SoundsManager::Play(const Ref<AudioSource>& source) {
    // The check for an empty reference sits here and in Pause, so cues and switches can pass any
    // source without testing it first.
    if (AudioSource* s = source.get()) s->Play();
}

void SoundsManager::Pause(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Pause();
}

int SoundsManager::Read(const char* key) const { return engine().store().GetInt(key); }

void SoundsManager::Save(const char* key, int value) { engine().store().SetInt(key, value); }

}  // namespace kr
