#pragma once
// A headless engine for the gameplay components: an in-memory store (also the process's current store,
// for _ProgressPrefs), an audio listener and the run state reset to its first-access values. No ad
// manager, analytics reporter or sound manager exists, as when a scene is loaded on its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/io/sqlite_store.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/trace.h"
#include "support/step_frames.h"

namespace kr::testing {

class GameplayTest : public ::testing::Test {
protected:
    GameplayTest() {
        Store::SetCurrent(store.get());
        GameManager& run = GameManager::Instance();
        run.gameover = run.timeover = run.win = run.arrowFollow = run.tag = false;
        run.onetime = true;
        run.CountForRateUs = run.ParkingCount = 0;
    }
    ~GameplayTest() override { Store::SetCurrent(nullptr); }

    void Frames(int n) { test::StepFrames(engine, n); }
    void Seconds(double s) { test::StepSeconds(engine, s); }
    int Traced(const std::string& text) const {
        int n = 0;
        for (auto& l : trace.lines()) n += l.text == text;
        return n;
    }

    Trace trace;
    Log log{trace};
    std::unique_ptr<SqliteStore> store = SqliteStore::InMemory(log, trace);
    AudioListener listener{trace};
    Engine engine{{store.get(), nullptr, nullptr, &listener}, log, trace};
};

}  // namespace kr::testing
