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
    // Each volume slider sits under its own switch.
    wiring.musicToggle = &SwitchRow(engine, panel.body, "MusicToggle", 168, "Music", "music");
    wiring.musicSlider = &SliderRow(engine, panel.body, "MusicSlider", 92, "Music volume", "music");
    wiring.soundToggle = &SwitchRow(engine, panel.body, "SoundToggle", 16, "Sound", "sound");
    wiring.soundsSlider = &SliderRow(engine, panel.body, "SoundsSlider", -60, "Sound volume", "sound");
    wiring.vibrationToggle = &SwitchRow(engine, panel.body, "VibrationToggle", -136, "Vibration", "vibration");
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
