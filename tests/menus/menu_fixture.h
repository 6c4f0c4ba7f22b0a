#pragma once
// The whole game, headless, on a fresh data directory: scenes come from the real builders, and the test
// steps frames, presses buttons as a player would and reads the trace, the store and the scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_app.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "support/step_frames.h"
#include "support/temp_dir.h"

namespace kr::testing {

class MenuTest : public ::testing::Test {
protected:
    Engine& engine() { return app->engine(); }
    Store& store() { return app->store(); }

    // Starts the game in `scene`, as a scenario's `load` does before anything runs, and runs its first frame.
    void Open(const std::string& scene) {
        for (int i = 0; i < engine().sceneCount(); ++i)
            if (engine().sceneName(i) == scene) {
                engine().Boot(i);
                Frames(1);
                return;
            }
        FAIL() << "no scene " << scene;
    }
    // Requests a load and runs the frame it takes effect in, then the new scene's first frame.
    void Load(const std::string& scene) {
        engine().LoadScene(scene);
        Frames(2);
    }
    void Frames(int n) { test::StepFrames(*app, n); }
    void Wait(double seconds) { test::StepSeconds(*app, seconds); }

    GameObject& Object(const std::string& name) {
        GameObject* o = engine().FindByName(name);
        if (!o) throw std::runtime_error("no active object " + name);
        return *o;
    }
    bool Active(const std::string& name) {
        GameObject* o = engine().FindByName(name);
        return o && o->activeInHierarchy();
    }
    bool Press(const std::string& name) { return Object(name).GetComponent<Button>()->Press(); }
    // The back key held for `frames` frames, then let go for one.
    void HoldBack(int frames = 1) {
        app->device().SetBackKeyHeld(true);
        Frames(frames);
        app->device().SetBackKeyHeld(false);
        Frames(1);
    }

    void Mark() { app->trace().Mark(); }
    // Trace lines since the last Mark equal to `text`.
    int Count(const std::string& text) {
        int n = 0;
        const auto& lines = app->trace().lines();
        for (size_t i = app->trace().markIndex(); i < lines.size(); ++i) n += lines[i].text == text;
        return n;
    }
    bool Traced(const std::string& text) { return Count(text) > 0; }

    test::TempDir dir;
    std::unique_ptr<GameApp> app = std::make_unique<GameApp>(dir.path() + "/data");
};

}  // namespace kr::testing
