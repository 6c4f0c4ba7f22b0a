#include "scenes/settings_panel.h"

#include "audio/SoundsManager.h"
#include "ghost/GhostSwitch.h"
#include "menus/UISlideIn.h"
#include "scenes/menu_ui.h"
#include "scenes/sound_manager_builder.h"

namespace kr {

using namespace menu_ui;

SoundsManager& AddSoundsManagerWithPanel(Engine& engine, GameObject& canvas) {
    // Six rows 71 px apart between the title bar and OK: as tall as the band under the banner allows.
    Panel panel = AddPanel(engine, canvas, "SettingsPanel", {720, 630}, "Settings");
    SoundsManagerWiring wiring;
    wiring.settingsPanel = &panel.root;
    // Each volume slider sits under its own switch.
    wiring.musicToggle = &SwitchRow(engine, panel.body, "MusicToggle", 194, "Music", "music");
    wiring.musicSlider = &SliderRow(engine, panel.body, "MusicSlider", 123, "Music volume", "music");
    wiring.soundToggle = &SwitchRow(engine, panel.body, "SoundToggle", 52, "Sound", "sound");
    wiring.soundsSlider = &SliderRow(engine, panel.body, "SoundsSlider", -19, "Sound volume", "sound");
    wiring.vibrationToggle = &SwitchRow(engine, panel.body, "VibrationToggle", -90, "Vibration", "vibration");
    Toggle& ghost = SwitchRow(engine, panel.body, "GhostToggle", -161, "Ghost", "play");
    ghost.gameObject().AddComponent<GhostSwitch>().toggle = &ghost;
    ghost.Bind(ghost.gameObject(), "GhostSwitch", "SetGhostShown");
    Button& ok = TextButton(engine, panel.body, "BtnSettingsOk", {{0.5f, 0}, {0, 36}, {220, 80}}, "OK",
                            Palette::kGo, {});
    panel.body.AddComponent<UISlideIn>().slideType = SlideType::FromTop;

    SoundsManager& manager = AddSoundsManager(engine, wiring);
    ok.Bind(manager.gameObject(), "SoundsManager", "SettingsPanelOk");
    // Back closes the panel as its OK does.
    ok.gameObject().AddComponent<KeyShortcut>().key = DeviceKey::Back;
    return manager;
}

}  // namespace kr
