// The game in a real window, as a player runs it: the autopilot plays from the start-up scene through the
// menus into a level, in a window on the display in DISPLAY (Mesa's llvmpipe under Xvfb:
// `xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_window`), with sound going to SDL's disk
// driver. The run is asked to quit (SIGTERM, as a desktop does) the moment the level's result is in, so
// the gameplay figures are frames of the city with the level still running, never the screens after it.
// Then, in the data folder that run left (the consent answered, the privacy policy accepted), the game is
// started again without the autopilot and left on its main menu for KR_BENCH_MENU_SECONDS.
// From the lines the window writes to its log it prints, for each program, the gameplay's frames a second
// (mean and slowest 1%), its draw calls a frame, what a frame of the main menu and of the level selection
// costs (milliseconds, and as a share of a city frame), the lowest world scale the window chose, and the
// run's peak memory; with a baseline, the ratios of the medians over the rounds, which alternate between
// the two programs.
//   bench_window                      the kennelrun built beside this benchmark
//   KR_BASELINE=PATH bench_window     and another kennelrun in the same rounds
//   KR_BENCH_LEVELS="1 3"             the levels played (each a run of its own)
//   KR_BENCH_ROUNDS=3                 runs of each program and level
//   KR_BENCH_SIZE=1280x720            the window's size
//   KR_BENCH_MENU_SECONDS=6           how long the main menu is measured (0: not at all)
//   KR_BENCH_CORES=0,1                the cores the bench and the games it starts run on, as a phone's
//                                     two big cores: `KR_BENCH_CORES=0,1 xvfb-run ... bench_window`
// KR_BENCH_CORES leaves the X server where it is; to pin it as well, run everything under
// `taskset -c 0,1 xvfb-run ... bench_window`.
// A program that refuses an option, fails, or never reaches the level is an error: the bench says so and
// exits 1, printing no ratio against it.
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_process.h"
#include "engine/io/sqlite_store.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kGiveUp{240};

// One scene's line of the log: "Frame rate: 2_GamePlay 61.2 fps over 24.0 s, slowest 1% 48.0 fps, 11 draw
// calls a frame".
struct SceneRate {
    double fps = 0, seconds = 0, slowestFps = 0, drawCalls = 0;
};

struct WindowRun {
    bool started = false;   // the level began
    bool finished = false;  // its result came in
    std::string failure;    // why the run does not count; empty when it does
    double peakMegabytes = 0;
    std::map<std::string, SceneRate> scenes;  // the longest-measured line of each scene
    double lowestScale = 1;                   // of the world, as the window's "World scale:" lines tell
    std::string dataDir;                      // left for the menu run; removed after it
};

std::string EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Whether `line` is the autopilot's result row for `level` ("1      won        9.0 s of 90 s ...").
bool IsResultRow(const std::string& line, int level) {
    std::istringstream in(line);
    std::string first;
    in >> first;
    return first == std::to_string(level);
}

// Reads the child's output until the level's result row (or the child ends, or kGiveUp), then asks it to
// quit with SIGTERM. Returns whether it sent the signal.
bool WatchUntilDone(pid_t pid, int out, int level, WindowRun* run) {
    const auto giveUp = Clock::now() + kGiveUp;
    const std::string startedLine = "level " + std::to_string(level) + ": started";
    std::string pending;
    for (;;) {
        if (Clock::now() >= giveUp) {
            kill(pid, SIGTERM);
            return true;
        }
        pollfd p{out, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out, buffer, sizeof buffer);
        if (n <= 0) return false;  // the child ended
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (line.find(startedLine) != std::string::npos) run->started = true;
            if (run->started && IsResultRow(line, level)) {
                run->finished = true;
                kill(pid, SIGTERM);
                return true;
            }
        }
    }
}

std::map<std::string, SceneRate> SceneRates(const std::string& logPath) {
    std::map<std::string, SceneRate> scenes;
    std::ifstream in(logPath);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("Frame rate: ");
        if (at == std::string::npos) continue;
        char name[64] = {};
        SceneRate r;
        if (std::sscanf(line.c_str() + at,
                        "Frame rate: %63s %lf fps over %lf s, slowest 1%% %lf fps, %lf draw calls", name,
                        &r.fps, &r.seconds, &r.slowestFps, &r.drawCalls) != 5)
            continue;
        if (r.seconds > scenes[name].seconds) scenes[name] = r;
    }
    return scenes;
}

// The lowest world scale the log names for the city (a baseline without the lines: 1). A line that names
// its screen ("... of the resolution on 2_GamePlay") counts only for the city; an older build's lines name
// none and all count.
double LowestScale(const std::string& logPath) {
    double lowest = 1;
    std::ifstream in(logPath);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("World scale: ");
        double s = 0;
        if (at == std::string::npos || std::sscanf(line.c_str() + at, "World scale: %lf", &s) != 1) continue;
        const size_t on = line.find(" of the resolution on ", at);
        if (on == std::string::npos || line.compare(on + 22, std::string::npos, "2_GamePlay") == 0)
            lowest = std::min(lowest, s);
    }
    return lowest;
}

bool ExitedWell(const kr::bench::ChildRun& ended, bool signalled) {
    return ended.ok || (signalled && (ended.exitCode == 128 + SIGTERM ||
                                      (ended.endedBySignal && ended.signal == SIGTERM)));
}

WindowRun RunWindow(const std::string& program, int level, const std::string& size) {
    WindowRun run;
    const std::string dir = kr::bench::FreshDataDir();
    const std::string levels = std::to_string(level) + "-" + std::to_string(level);
    const kr::bench::Child child = kr::bench::Spawn(
        {program, "--autoplay", "--window", "--levels", levels, "--size", size, "--data-dir", dir}, true);
    if (child.pid < 0) {
        run.failure = "could not be started";
        return run;
    }
    const bool signalled = WatchUntilDone(child.pid, child.output, level, &run);
    const kr::bench::ChildRun ended = kr::bench::Wait(child);
    run.peakMegabytes = ended.peakMegabytes;
    run.scenes = SceneRates(dir + "/kennelrun.log");
    run.lowestScale = LowestScale(dir + "/kennelrun.log");
    run.dataDir = dir;
    if (!ExitedWell(ended, signalled))
        run.failure =
            "exited with status " + std::to_string(ended.exitCode) + " (refused an option or failed)";
    else if (!run.started)
        run.failure = "level " + std::to_string(level) + " never started";
    else if (!run.finished)
        run.failure = "level " + std::to_string(level) + " did not finish in time";
    else if (!run.scenes.count("2_GamePlay"))
        run.failure = "its log has no frame rate of 2_GamePlay";
    return run;
}

// The game started again in the data folder a level run left, with the privacy policy accepted, so it
// opens on the plain main menu; left there `seconds` and asked to quit. The menu's frame rate, or a
// failure.
std::optional<SceneRate> RunMainMenu(const std::string& program, const std::string& dir,
                                     const std::string& size, double seconds, std::string* failure) {
    {
        kr::Trace trace;
        kr::Log log(trace);
        std::unique_ptr<kr::SqliteStore> store = kr::SqliteStore::Open(dir, log, trace);
        store->SetInt("Policy", 1);
        store->Commit();
    }
    const std::string logPath = dir + "/kennelrun.log";
    std::error_code ec;
    std::filesystem::remove(logPath, ec);
    const kr::bench::Child child = kr::bench::Spawn({program, "--size", size, "--data-dir", dir}, false);
    if (child.pid < 0) {
        *failure = "could not be started";
        return std::nullopt;
    }
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    bool alive = true;
    while (alive && Clock::now() < until) {
        usleep(50000);
        alive = waitpid(child.pid, nullptr, WNOHANG) == 0;
    }
    if (!alive) {
        *failure = "ended on its own on the main menu (refused an option or failed)";
        return std::nullopt;
    }
    kill(child.pid, SIGTERM);
    if (!ExitedWell(kr::bench::Wait(child), true)) {
        *failure = "did not quit well from the main menu";
        return std::nullopt;
    }
    const std::map<std::string, SceneRate> scenes = SceneRates(logPath);
    const auto menu = scenes.find("0_MainMenu");
    if (menu == scenes.end()) {
        *failure = "its log has no frame rate of 0_MainMenu";
        return std::nullopt;
    }
    return menu->second;
}

// Pins this process (and so every game it starts) to the cores in `list` ("0,1"); false when the list is
// not one.
bool PinToCores(const std::string& list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::istringstream in(list);
    int count = 0;
    for (std::string core; std::getline(in, core, ',');) {
        char* end = nullptr;
        const long n = std::strtol(core.c_str(), &end, 10);
        if (core.empty() || *end || n < 0 || n >= CPU_SETSIZE) return false;
        CPU_SET(static_cast<int>(n), &set);
        ++count;
    }
    return count > 0 && sched_setaffinity(0, sizeof set, &set) == 0;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The medians over one program's rounds of one level.
struct Figures {
    std::vector<double> fps, slowest, draws, menuFps, mainMenuFps, scale, peak;
    void Add(const WindowRun& r) {
        const SceneRate& g = r.scenes.at("2_GamePlay");
        fps.push_back(g.fps);
        slowest.push_back(g.slowestFps);
        draws.push_back(g.drawCalls);
        if (auto m = r.scenes.find("1_LevelSelection"); m != r.scenes.end()) menuFps.push_back(m->second.fps);
        scale.push_back(r.lowestScale);
        peak.push_back(r.peakMegabytes);
    }
};

// "12.3 ms, 0.45 of a city frame", or "not measured".
std::string MenuCost(double menuFps, double cityFps) {
    if (menuFps <= 0) return "not measured";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms, %.2f of a city frame", 1000 / menuFps, cityFps / menuFps);
    return text;
}

void PrintFigures(const std::string& program, int level, const Figures& f) {
    const double fps = Median(f.fps);
    std::printf(
        "%s level %d: %.1f fps (%.1f ms), slowest 1%% %.1f fps, %.0f draw calls a frame, world scale down to "
        "%.1f; main menu %s; level selection %s; peak %.0f MB (medians of %zu runs)\n",
        program.c_str(), level, fps, fps > 0 ? 1000 / fps : 0, Median(f.slowest), Median(f.draws),
        Median(f.scale), MenuCost(Median(f.mainMenuFps), fps).c_str(),
        MenuCost(Median(f.menuFps), fps).c_str(), Median(f.peak), f.fps.size());
}

// "0.52x" or "-" when either side was not measured.
std::string Ratio(double a, double b) {
    if (a <= 0 || b <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", a / b);
    return text;
}

}  // namespace

int main(int, char** argv) {
    if (!kr::bench::PrepareWindowRuns("bench_window", argv[0])) return 1;
    const std::string cores = EnvOr("KR_BENCH_CORES", "");
    if (!cores.empty() && !PinToCores(cores)) {
        std::printf("error: KR_BENCH_CORES=%s is not a list of this machine's cores (such as 0,1)\n",
                    cores.c_str());
        return 1;
    }
    const std::vector<std::string> programs = kr::bench::Programs(argv[0]);
    const std::string size = EnvOr("KR_BENCH_SIZE", "1280x720");
    const int rounds = std::max(1, std::atoi(EnvOr("KR_BENCH_ROUNDS", "3").c_str()));
    const double menuSeconds = std::max(0.0, std::atof(EnvOr("KR_BENCH_MENU_SECONDS", "6").c_str()));
    std::vector<int> levels;
    std::istringstream levelList(EnvOr("KR_BENCH_LEVELS", "1 3"));
    for (int l; levelList >> l;) levels.push_back(l);

    std::printf("%s, %d rounds, levels", size.c_str(), rounds);
    for (int l : levels) std::printf(" %d", l);
    std::printf("; on %s; each run ends as its level's result comes in",
                cores.empty() ? "every core" : ("cores " + cores).c_str());
    if (menuSeconds > 0) std::printf(", then the main menu for %.0f s", menuSeconds);
    std::printf("\n");
    std::map<std::pair<size_t, int>, Figures> figures;
    for (int round = 0; round < rounds; ++round)
        for (int level : levels)
            for (size_t p = 0; p < programs.size(); ++p) {
                const WindowRun run = RunWindow(programs[p], level, size);
                std::string failure = run.failure;
                Figures& f = figures[{p, level}];
                if (failure.empty()) f.Add(run);
                if (failure.empty() && menuSeconds > 0)
                    if (std::optional<SceneRate> menu =
                            RunMainMenu(programs[p], run.dataDir, size, menuSeconds, &failure))
                        f.mainMenuFps.push_back(menu->fps);
                std::error_code ec;
                if (!run.dataDir.empty()) std::filesystem::remove_all(run.dataDir, ec);
                if (!failure.empty()) {
                    std::printf("error: %s, level %d: %s\n", programs[p].c_str(), level, failure.c_str());
                    return 1;
                }
            }
    for (int level : levels) {
        for (size_t p = 0; p < programs.size(); ++p) PrintFigures(programs[p], level, figures[{p, level}]);
        if (programs.size() < 2) continue;
        const Figures &n = figures[{0, level}], &b = figures[{1, level}];
        // Costs are frame times: below 1x is cheaper.
        std::printf(
            "level %d, this build / baseline: %s the frames a second, %s the slowest 1%%, %s the main menu's "
            "cost a frame, %s the level selection's, %s the peak memory\n",
            level, Ratio(Median(n.fps), Median(b.fps)).c_str(),
            Ratio(Median(n.slowest), Median(b.slowest)).c_str(),
            Ratio(Median(b.mainMenuFps), Median(n.mainMenuFps)).c_str(),
            Ratio(Median(b.menuFps), Median(n.menuFps)).c_str(),
            Ratio(Median(n.peak), Median(b.peak)).c_str());
    }
    return 0;
}
