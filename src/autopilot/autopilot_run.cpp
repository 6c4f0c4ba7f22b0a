/*
 * Plays a range of levels, one step per frame from OnInput: menus first, then the van, then the
 * watcher, which yields a result once a level is over. That result goes to Finish, which either
 * moves level_ on or ends the run. Without a result, the frame reports progress and checks for a
 * stall. Scene loads and new stops set lastNews_, the time the stall check measures from.
 */
#include "autopilot/autopilot_run.h"

#include <cmath>

#include "core/GameManager.h"
#include "platform/device.h"

namespace kr {
namespace {

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}

}  // namespace

AutoplayRun::AutoplayRun(PrimaryNetwork& primary, SecondNetwork& second, RunReporter& reporter,
                         int firstLevel, int lastLevel)
    : menus_(primary, second), reporter_(reporter), first_(firstLevel), last_(lastLevel), level_(firstLevel) {
    menus_.SetLevel(level_);
    // True while a later level remains: for levels 3 to 5 it is true at 3 and 4, and false at 5.
    menus_.SetLeaveWins(level_ < last_);
}

void AutoplayRun::OnInput(Engine& engine) {
    if (finished_) {
        // OnInput still runs every frame after the end, so the check keeps Quit from being called
        // again once it is requested.
        if (quitWhenFinished_ && !engine.device().quitRequested()) engine.device().Quit();
        return;
    }
    menus_.Tick(engine);
    pilot_.Tick(engine);
    if (auto result = watcher_.Tick(engine, level_)) {
        Finish(*result);
        // Finish may have changed level_ or ended the run, so this frame makes no progress or
        // stall check.
        return;
    }
    ReportProgress(engine);
    CheckStall(engine);
}

void AutoplayRun::OnSceneLoaded(Engine& engine, const std::string& sceneName) {
    lastNews_ = engine.time().realTime;
    if (sceneName == "2_GamePlay") {
        reporter_.Progress("level " + std::to_string(level_) + ": started");
        nextProgress_ = lastNews_ + kProgressSeconds;
        stopsReported_ = 0;
    }
}

// The row is written before level_ advances. An outcome other than a win ends the run and fills
// abandoned_; winning the last level leaves it empty.
void AutoplayRun::Finish(const LevelResult& result) {
    reporter_.Row(result);
    if (result.outcome != LevelOutcome::Won) {
        abandoned_ = "level " + std::to_string(level_) + " " + OutcomeName(result.outcome);
        finished_ = true;
        return;
    }
    if (level_ >= last_) {
        finished_ = true;
        return;
    }
    ++level_;
    menus_.SetLevel(level_);
    menus_.SetLeaveWins(level_ < last_);
}

void AutoplayRun::ReportProgress(Engine& engine) {
    if (!watcher_.watching()) return;
    const LevelResult& now = watcher_.current();
    const double clock = engine.time().realTime;
    if (now.stops == stopsReported_ && clock < nextProgress_) return;
    // Only a changed stop count is news. The line printed every 30 s is not, or it would keep
    // putting off the stall check.
    if (now.stops != stopsReported_) lastNews_ = clock;
    stopsReported_ = now.stops;
    nextProgress_ = clock + kProgressSeconds;
    const char* target = GameManager::Instance().arrowFollow ? "ParkingPoint" : "DeliveryPoint";
    reporter_.Progress("level " + std::to_string(level_) + ": " + pilot_.activity() + " to " + target + ", " +
                       std::to_string(int(std::lround(pilot_.metresLeft()))) + " m left, " +
                       Seconds(now.usedSeconds) + " of " + Seconds(now.limitSeconds) + " used, " +
                       std::to_string(now.stops) + " stops");
}

void AutoplayRun::CheckStall(Engine& engine) {
    // With the last news at 100 s, the run gives up at 1000 s.
    if (engine.time().realTime - lastNews_ < kStallSeconds) return;
    const std::string where = "on " + engine.activeSceneName() + " after the tap " +
                              (menus_.lastTap().empty() ? std::string("(none)") : menus_.lastTap());
    reporter_.Progress("nothing has happened for " + Seconds(kStallSeconds) + " " + where + "; giving up");
    // A stall outside a watched level has no measurements, so an empty result carries the level
    // and outcome into the table.
    LevelResult stuck = watcher_.watching() ? watcher_.Abandon(LevelOutcome::Stuck) : LevelResult{};
    stuck.level = level_;
    stuck.outcome = LevelOutcome::Stuck;
    reporter_.Row(stuck);
    abandoned_ = "stuck " + where;
    finished_ = true;
}

}  // namespace kr
