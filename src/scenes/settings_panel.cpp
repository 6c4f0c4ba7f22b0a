#include "scenes/settings_panel.h"

#include "audio/SoundsManager.h"
#include "menus/UISlideIn.h"
#include "scenes/menu_ui.h"
#include "scenes/sound_manager_builder.h"

namespace kr {

using namespace menu_ui;

SoundsManager& AddSoundsManagerWithPanel(Engine& engine, GameObject& canvas) {
    Panel panel = AddPanel(engine, canvas, "SettingsPanel", {720, 560}, "Settings");
    SoundsManagerWiring wiring;
    wiring.settingsPanel = &panel.root;
    wiring.musicToggle = &SwitchRow(engine, panel.body, "MusicToggle", 168, "Music", "music");
    wiring.soundToggle = &SwitchRow(engine, panel.body, "SoundToggle", 92, "Sound", "sound");
    wiring.vibrationToggle = &SwitchRow(engine, panel.body, "VibrationToggle", 16, "Vibration", "vibration");
    wiring.soundsSlider = &SliderRow(engine, panel.body, "SoundsSlider", -60, "Effects", "sound");
    wiring.musicSlider = &SliderRow(engine, panel.body, "MusicSlider", -136, "Music", "music");
    Button& ok = TextButton(engine, panel.body, "BtnSettingsOk", {{0.5f, 0}, {0, 60}, {220, 80}}, "OK",
                            Palette::kGo, {});
    panel.body.AddComponent<UISlideIn>().slideType = SlideType::FromTop;

    SoundsManager& manager = AddSoundsManager(engine, wiring);
    ok.Bind(manager.gameObject(), "SoundsManager", "SettingsPanelOk");
    // Back closes the panel as its OK does.
    ok.gameObject().AddComponent<KeyShortcut>().key = DeviceKey::Back;
    return manager;
}

}  // namespace kr
