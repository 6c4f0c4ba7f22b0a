#pragma once
// A headless engine with the three named scenes, each carrying the sound manager as the game's scenes
// do: the main menu with a settings panel of real widgets, the level selection without a manager, and
// the gameplay scene with an empty wiring. The store is in memory; the listener keeps state only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/SoundsManager.h"
#include "engine/device/headless_device.h"
#include "engine/io/sqlite_store.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "platform/ui.h"
#include "scenes/sound_manager_builder.h"
#include "support/step_frames.h"

namespace kr::testing {

inline void BuildMenuWithSettings(Engine& engine) {
    GameObject& canvas = engine.CreateObject("MenuCanvas");
    canvas.AddComponent<Canvas>().sortingOrder = 3;
    GameObject& panel = engine.CreateObject("SettingsPanel", &canvas);
    auto widget = [&](const char* name) -> GameObject& { return engine.CreateObject(name, &panel); };
    SoundsManagerWiring ui;
    ui.settingsPanel = &panel;
    ui.soundsSlider = &widget("SoundsSlider").AddComponent<Slider>();
    ui.musicSlider = &widget("MusicSlider").AddComponent<Slider>();
    // The switches are laid out on, so a set-up that wrongly switches one off shows.
    ui.musicToggle = &widget("MusicToggle").AddComponent<Toggle>();
    ui.soundToggle = &widget("SoundToggle").AddComponent<Toggle>();
    ui.vibrationToggle = &widget("VibrationToggle").AddComponent<Toggle>();
    for (Toggle* t : {ui.musicToggle, ui.soundToggle, ui.vibrationToggle}) t->SetIsOnWithoutNotify(true);
    AddSoundsManager(engine, ui);
}

inline void BuildSelectionWithoutManager(Engine& engine) { engine.CreateObject("LevelSelection"); }

inline void BuildGamePlayWithManager(Engine& engine) {
    engine.CreateObject("Police_Van");
    AddSoundsManager(engine);
}

class SoundsManagerTest : public ::testing::Test {
protected:
    SoundsManagerTest() {
        engine.AddScene("0_MainMenu", BuildMenuWithSettings);
        engine.AddScene("1_LevelSelection", BuildSelectionWithoutManager);
        engine.AddScene("2_GamePlay", BuildGamePlayWithManager);
    }

    // Starts in a scene and runs its first frame, where the manager sets itself up.
    SoundsManager& Boot(int scene = 0) {
        engine.Boot(scene);
        Frames(1);
        EXPECT_NE(SoundsManager::instance, nullptr);
        return *SoundsManager::instance;
    }
    // Requests a load, which happens at the end of the frame, then runs the new scene's first frame.
    void Load(const char* scene) {
        engine.LoadScene(scene);
        Frames(2);
    }
    void Frames(int n, double dt = test::kFrame) { test::StepFrames(engine, n, dt); }
    // The stored switches of a player who has been here before.
    void StoreSwitches(int music, int sound, int vibration) {
        store->SetInt("FirstTime", 1);
        store->SetInt("Music", music);
        store->SetInt("Sound", sound);
        store->SetInt("Vibration", vibration);
    }

    SoundsManager& manager() const { return *SoundsManager::instance; }
    AudioSource& source(const Ref<AudioSource>& ref) const {
        EXPECT_TRUE(ref);
        return *ref.get();
    }
    // Trace lines since the last mark.
    int Count(const std::string& text) const {
        int n = 0;
        for (size_t i = trace.markIndex(); i < trace.lines().size(); ++i) n += trace.lines()[i].text == text;
        return n;
    }
    bool Traced(const std::string& text) const { return Count(text) > 0; }
    // Where a line was first written since the mark; -1 when it was not.
    long IndexOf(const std::string& text) const {
        for (size_t i = trace.markIndex(); i < trace.lines().size(); ++i)
            if (trace.lines()[i].text == text) return static_cast<long>(i);
        return -1;
    }

    Trace trace;
    Log log{trace};
    std::unique_ptr<SqliteStore> store = SqliteStore::InMemory(log, trace);
    HeadlessDevice device{trace, log};
    AudioListener listener{trace};
    Engine engine{{store.get(), nullptr, &device, &listener}, log, trace};
};

}  // namespace kr::testing
