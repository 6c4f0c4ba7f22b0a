#include "scenes/settings_panel.h"

#include "audio/SoundsManager.h"
#include "ghost/GhostSwitch.h"
#include "menus/UISlideIn.h"
#include "scenes/menu_ui.h"
#include "scenes/sound_manager_builder.h"

namespace kr {

using namespace menu_ui;

SoundsManager& AddSoundsManagerWithPanel(Engine& engine, GameObject& canvas) {
    Panel panel = AddPanel(engine, canvas, "SettingsPanel", {720, 660}, "Settings");
    SoundsManagerWiring wiring;
    wiring.settingsPanel = &panel.root;
    wiring.musicToggle = &SwitchRow(engine, panel.body, "MusicToggle", 168, "Music", "music");
    wiring.soundToggle = &SwitchRow(engine, panel.body, "SoundToggle", 92, "Sound", "sound");
    wiring.vibrationToggle = &SwitchRow(engine, panel.body, "VibrationToggle", 16, "Vibration", "vibration");
    wiring.soundsSlider = &SliderRow(engine, panel.body, "SoundsSlider", -60, "Effects", "sound");
    wiring.musicSlider = &SliderRow(engine, panel.body, "MusicSlider", -136, "Music", "music");
    Toggle& ghost = SwitchRow(engine, panel.body, "GhostToggle", -212, "Ghost", "play");
    ghost.gameObject().AddComponent<GhostSwitch>().toggle = &ghost;
    ghost.Bind(ghost.gameObject(), "GhostSwitch", "SetGhostShown");
    Button& ok = TextButton(engine, panel.body, "BtnSettingsOk", {{0.5f, 0}, {0, 40}, {220, 80}}, "OK",
                            Palette::kGo, {});
    panel.body.AddComponent<UISlideIn>().slideType = SlideType::FromTop;

    SoundsManager& manager = AddSoundsManager(engine, wiring);
    ok.Bind(manager.gameObject(), "SoundsManager", "SettingsPanelOk");
    return manager;
}

}  // namespace kr
