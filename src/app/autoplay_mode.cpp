#include "app/autoplay_mode.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "app/game_app.h"
#include "app/refuse.h"
#include "app/window_mode.h"
#include "autopilot/autopilot_run.h"
#include "engine/device/quit_signal.h"
#include "engine/io/scratch_directory.h"

namespace kr {
namespace {

// A fresh data directory for one run, removed with everything in it at the end: a first launch every
// time. Empty when none could be made (the game then keeps its store in memory).
const std::string& FreshDataDirectory(std::optional<ScratchDirectory>& fresh) {
    fresh.emplace("kennelrun-autoplay");
    if (fresh->path().empty())
        std::fprintf(stderr, "kennelrun: cannot make a temporary data directory (%s)\n",
                     std::strerror(errno));
    return fresh->path();
}

// The settings and the stand-ins as the run needs them. The consent form waits for the autopilot to press
// its ACCEPT, and advertisements stay open until the autopilot closes them, as a player's would.
// A range that starts past level 1 begins with the levels before it unlocked, as a saved game would.
// `withConfig`: read the settings file here (the window reads it itself).
bool SetUp(GameApp& app, const CommandLine& c, bool withConfig, std::string* error) {
    if (withConfig && !c.configFile.empty() && !app.LoadSettings(c.configFile, error)) return false;
    // The traffic's seed is a whole number of 31 bits; a larger --seed wraps round.
    if (c.seed && !app.SetSetting("trafficSeed", static_cast<int64_t>(*c.seed % 2147483648u), error))
        return false;
    app.primaryAds().consentStandIn().SetPlayerAnswers();
    app.primaryAds().SetPlayer({PlayerChoice::Stay, 0});
    app.secondAds().SetPlayer({PlayerChoice::Stay, 0});
    if (c.firstLevel > 1 && app.store().GetInt("Level") < c.firstLevel)
        app.store().SetInt("Level", c.firstLevel);
    return true;
}

// The run as an engine system for as long as the game lives, taken off before the game goes.
struct RunInGame {
    RunInGame(GameApp& app, AutoplayRun& run) : engine(app.engine()), run(run) { engine.AddSystem(&run); }
    ~RunInGame() { engine.RemoveSystem(&run); }
    Engine& engine;
    AutoplayRun& run;
};

int Report(RunReporter& reporter, const AutoplayRun& run, double simulated, double wall) {
    reporter.Summary(run.levelsAsked(), simulated, wall);
    if (!run.abandoned().empty()) reporter.Progress("the run ended early: " + run.abandoned());
    if (PendingQuitSignal()) reporter.Progress("the run was asked to quit");
    return reporter.allWon(run.levelsAsked()) ? 0 : 1;
}

int RunHeadless(const CommandLine& c, RunReporter& reporter) {
    std::optional<ScratchDirectory> fresh;
    GameApp app(c.dataDir.empty() ? FreshDataDirectory(fresh) : c.dataDir);
    // Nothing is shown: the sounds are made while the game starts, for the main menu a moment later.
    app.StartSounds();
    app.trace().KeepAtMost(kPlayTraceLines);
    std::string error;
    if (!SetUp(app, c, true, &error)) return Refuse(error);
    AutoplayRun run(app.primaryAds(), app.secondAds(), reporter, c.firstLevel, c.lastLevel);
    RunInGame inGame(app, run);
    const auto start = std::chrono::steady_clock::now();
    reporter.Header();
    app.Boot();
    while (!run.finished() && !app.device().quitRequested() && !PendingQuitSignal())
        app.Frame(kAutoplayFrameSeconds);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return Report(reporter, run, app.engine().time().realTime, wall);
}

// In the window the run ends the game when it is over; closing the window ends both sooner. The
// player's own data directory is left alone unless --data-dir names one.
int RunWindowed(CommandLine c, RunReporter& reporter) {
    std::optional<ScratchDirectory> fresh;
    if (c.dataDir.empty()) c.dataDir = FreshDataDirectory(fresh);
    std::unique_ptr<AutoplayRun> run;
    std::unique_ptr<RunInGame> inGame;
    std::string error;
    double simulated = 0;
    const auto start = std::chrono::steady_clock::now();
    WindowHooks hooks;
    hooks.started = [&](GameApp& app) {
        if (!SetUp(app, c, false, &error)) {
            app.device().Quit();
            return;
        }
        run = std::make_unique<AutoplayRun>(app.primaryAds(), app.secondAds(), reporter, c.firstLevel,
                                            c.lastLevel);
        run->SetQuitWhenFinished(true);
        inGame = std::make_unique<RunInGame>(app, *run);
        reporter.Header();
    };
    hooks.ending = [&](GameApp& app) {
        simulated = app.engine().time().realTime;
        inGame.reset();
    };
    const int code = RunWindow(c, hooks);
    if (!error.empty()) return Refuse(error);
    if (code != 0 || !run) return code;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return Report(reporter, *run, simulated, wall);
}

}  // namespace

int RunAutoplay(const CommandLine& c) {
    RunReporter reporter(stdout, stderr);
    return c.window ? RunWindowed(c, reporter) : RunHeadless(c, reporter);
}

}  // namespace kr
