#pragma once
// The whole autoplay run as one engine system: every frame it closes or taps what the screens ask for
// (MenuPlayer), drives the van (VanAutopilot), watches the level (LevelWatcher) and reports each
// level's row (RunReporter); after a win it goes on to the next level of the range, through the win
// panel, the loading panel and the level selection, as a player does.
#include <string>

#include "autopilot/autopilot_level_watch.h"
#include "autopilot/autopilot_menu_player.h"
#include "autopilot/autopilot_report.h"
#include "autopilot/autopilot_van.h"
#include "platform/engine.h"

namespace kr {

class PrimaryNetwork;
class SecondNetwork;

class AutoplayRun : public EngineSystem {
public:
    // Seconds of the game's clock with nothing new on the screens (no scene loaded, no level over)
    // after which the run gives up: longer than the longest level.
    static constexpr double kStallSeconds = 900;
    // Seconds of the game's clock between two progress lines while a level is played.
    static constexpr double kProgressSeconds = 30;

    AutoplayRun(PrimaryNetwork& primary, SecondNetwork& second, RunReporter& reporter, int firstLevel,
                int lastLevel);

    void OnInput(Engine& engine) override;
    void OnSceneLoaded(Engine& engine, const std::string& sceneName) override;

    // Asks the game to quit once the run is over (the window's loop ends then).
    void SetQuitWhenFinished(bool quit) { quitWhenFinished_ = quit; }
    bool finished() const { return finished_; }
    int levelsAsked() const { return last_ - first_ + 1; }
    // Why the run ended before its last level ("" when it did not).
    const std::string& abandoned() const { return abandoned_; }

private:
    void Finish(const LevelResult& result);
    void ReportProgress(Engine& engine);
    void CheckStall(Engine& engine);

    MenuPlayer menus_;
    VanAutopilot pilot_;
    LevelWatcher watcher_;
    RunReporter& reporter_;
    int first_, last_, level_;
    bool finished_ = false;
    bool quitWhenFinished_ = false;
    std::string abandoned_;
    double lastNews_ = 0;
    double nextProgress_ = 0;
    int stopsReported_ = 0;
};

}  // namespace kr
