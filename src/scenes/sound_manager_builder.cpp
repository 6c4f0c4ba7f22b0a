#include "scenes/sound_manager_builder.h"

#include "audio/SoundsManager.h"
#include "audio/synth_clips.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace kr {

namespace {

// A source in its own child object, named after the manager's field, so traces name it that way.
struct SourceDef {
    const char* name;
    ClipPtr clip;
    const char* group;
    bool loop = false;
    bool ignoreListenerPause = false;
    float volume = 1;
};

Ref<AudioSource> AddSource(Engine& engine, GameObject& parent, AudioMixer& mixer, const SourceDef& def) {
    GameObject& object = engine.CreateObject(def.name, &parent);
    auto& source = object.AddComponent<AudioSource>();
    source.clip = def.clip;
    source.loop = def.loop;
    source.volume = def.volume;
    source.ignoreListenerPause = def.ignoreListenerPause;
    source.mixer = &mixer;
    source.outputGroup = def.group;
    return &source;
}

void WireSlider(Slider* slider, GameObject& manager, const char* handler) {
    if (!slider) return;
    // The slider's range is the mixer parameter's, so its value goes to the mixer unchanged.
    slider->minValue = AudioMixer::kSilentDb;
    slider->maxValue = AudioMixer::kFullDb;
    slider->SetValueWithoutNotify(AudioMixer::kFullDb);
    slider->Bind(manager, "SoundsManager", handler);
}

// The switch handlers read the toggle's state themselves, so the binding passes no argument.
void WireToggle(Toggle* toggle, GameObject& manager, const char* handler) {
    if (!toggle) return;
    toggle->onValueChanged.push_back({&manager, "SoundsManager", handler, {}, false});
}

Canvas* CanvasAbove(GameObject* object) {
    for (GameObject* o = object ? object->parent() : nullptr; o; o = o->parent())
        if (auto* canvas = o->GetComponent<Canvas>()) return canvas;
    return nullptr;
}

// The panel goes under a canvas of the manager's own, laid out and sorted like the one it came from, so
// it survives with the manager and still draws where the menu put it.
void AdoptPanel(Engine& engine, GameObject& manager, GameObject* panel) {
    if (!panel) return;
    GameObject& holder = engine.CreateObject("SettingsCanvas", &manager);
    auto& canvas = holder.AddComponent<Canvas>();
    if (const Canvas* original = CanvasAbove(panel)) {
        canvas.sortingOrder = original->sortingOrder;
        canvas.referenceHeight = original->referenceHeight;
    }
    panel->SetParent(&holder);
    panel->SetActive(false);
}

}  // namespace

SoundsManager& AddSoundsManager(Engine& engine, const SoundsManagerWiring& ui) {
    const synth::GameClips& clips = synth::Clips();
    GameObject& object = engine.CreateObject("SoundsManager");
    auto& mixer = object.AddComponent<AudioMixer>();
    mixer.ExposeParameter("BG_Sound");
    mixer.ExposeParameter("Music");
    auto& manager = object.AddComponent<SoundsManager>();
    manager.Audio_Mixer = &mixer;

    auto add = [&](const SourceDef& def) { return AddSource(engine, object, mixer, def); };
    manager.MainMenuMusic = add({"MainMenuMusic", clips.mainMenuMusic, "Music", true, false, 0.8f});
    manager.GamePlayMusic = add({"GamePlayMusic", clips.gamePlayMusic, "Music", true, false, 0.8f});
    manager.ButtonSound = add({"ButtonSound", clips.click, "BG_Sound"});
    manager.PlayButtonSound = add({"PlayButtonSound", clips.playButton, "BG_Sound"});
    manager.N_P_ButtonSound = add({"N_P_ButtonSound", clips.nextPrevious, "BG_Sound"});
    // The jingles sound over the pause their own cue switches on.
    manager.LevelComplete_DS = add({"LevelComplete_DS", clips.levelComplete, "BG_Sound", false, true});
    manager.LevelFail_DS = add({"LevelFail_DS", clips.levelFail, "BG_Sound", false, true});
    manager.PickupSound = add({"PickupSound", clips.pickup, "BG_Sound"});
    manager.MusicSource = manager.MainMenuMusic;

    AdoptPanel(engine, object, ui.settingsPanel);
    manager.Settings = ui.settingsPanel;
    manager.SoundsSlider = ui.soundsSlider;
    manager.MusicSlider = ui.musicSlider;
    manager.MusicToggle = ui.musicToggle;
    manager.SoundToggle = ui.soundToggle;
    manager.VibrationToggle = ui.vibrationToggle;
    WireSlider(ui.soundsSlider, object, "SetSoundsLevel");
    WireSlider(ui.musicSlider, object, "SetMusicLevel");
    WireToggle(ui.musicToggle, object, "MusicController");
    WireToggle(ui.soundToggle, object, "SoundController");
    WireToggle(ui.vibrationToggle, object, "VibrationController");
    return manager;
}

}  // namespace kr
