// The game in a real window, as a player runs it: the autopilot plays from the start-up scene through the
// menus into a level, in a window on the display in DISPLAY (Mesa's llvmpipe under Xvfb:
// `xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_window`), with sound going to SDL's disk
// driver. The run is asked to quit (SIGTERM, as a desktop does) the moment the level's result is in, so
// the gameplay figures are frames of the city with the level still running, never the screens after it.
// From the lines the window writes to its log it prints, for each program, the gameplay's frames a second
// (mean and slowest 1%), its draw calls a frame, the level selection's (a menu), and the run's peak
// memory; with a baseline, the ratios of the medians over the rounds, which alternate between the two.
//   bench_window                      the kennelrun built beside this benchmark
//   KR_BASELINE=PATH bench_window     and another kennelrun in the same rounds
//   KR_BENCH_LEVELS="1 3"             the levels played (each a run of its own)
//   KR_BENCH_ROUNDS=3                 runs of each program and level
//   KR_BENCH_SIZE=1280x720            the window's size
// Pin it to cores to measure fewer, as on a phone: `taskset -c 0,1 xvfb-run ... bench_window`.
// A program that refuses an option, fails, or never reaches the level is an error: the bench says so and
// exits 1, printing no ratio against it.
#include <poll.h>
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
        if (std::sscanf(line.c_str() + at, "Frame rate: %63s %lf fps over %lf s, slowest 1%% %lf fps, %lf draw calls",
                        name, &r.fps, &r.seconds, &r.slowestFps, &r.drawCalls) != 5)
            continue;
        if (r.seconds > scenes[name].seconds) scenes[name] = r;
    }
    return scenes;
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
    const bool exitedWell = ended.ok || (signalled && (ended.exitCode == 128 + SIGTERM ||
                                                       (ended.endedBySignal && ended.signal == SIGTERM)));
    if (!exitedWell) run.failure = "exited with status " + std::to_string(ended.exitCode) + " (refused an option or failed)";
    else if (!run.started) run.failure = "level " + std::to_string(level) + " never started";
    else if (!run.finished) run.failure = "level " + std::to_string(level) + " did not finish in time";
    else if (!run.scenes.count("2_GamePlay")) run.failure = "its log has no frame rate of 2_GamePlay";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return run;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The medians over one program's rounds of one level.
struct Figures {
    std::vector<double> fps, slowest, draws, menuFps, peak;
    void Add(const WindowRun& r) {
        const SceneRate& g = r.scenes.at("2_GamePlay");
        fps.push_back(g.fps);
        slowest.push_back(g.slowestFps);
        draws.push_back(g.drawCalls);
        if (auto m = r.scenes.find("1_LevelSelection"); m != r.scenes.end()) menuFps.push_back(m->second.fps);
        peak.push_back(r.peakMegabytes);
    }
};

void PrintFigures(const std::string& program, int level, const Figures& f) {
    const double fps = Median(f.fps), menu = Median(f.menuFps);
    std::printf("%s level %d: %.1f fps, slowest 1%% %.1f fps, %.0f draw calls a frame; level selection %.1f fps "
                "(a menu frame costs %.2f of a city frame); peak %.0f MB (medians of %zu runs)\n",
                program.c_str(), level, fps, Median(f.slowest), Median(f.draws), menu, menu > 0 ? fps / menu : 0,
                Median(f.peak), f.fps.size());
}

}  // namespace

int main(int, char** argv) {
    if (!kr::bench::PrepareWindowRuns("bench_window", argv[0])) return 1;
    const std::vector<std::string> programs = kr::bench::Programs(argv[0]);
    const std::string size = EnvOr("KR_BENCH_SIZE", "1280x720");
    const int rounds = std::max(1, std::atoi(EnvOr("KR_BENCH_ROUNDS", "3").c_str()));
    std::vector<int> levels;
    std::istringstream levelList(EnvOr("KR_BENCH_LEVELS", "1 3"));
    for (int l; levelList >> l;) levels.push_back(l);

    std::printf("%s, %d rounds, levels", size.c_str(), rounds);
    for (int l : levels) std::printf(" %d", l);
    std::printf("; each run ends as its level's result comes in\n");
    std::map<std::pair<size_t, int>, Figures> figures;
    for (int round = 0; round < rounds; ++round)
        for (int level : levels)
            for (size_t p = 0; p < programs.size(); ++p) {
                const WindowRun run = RunWindow(programs[p], level, size);
                if (!run.failure.empty()) {
                    std::printf("error: %s, level %d: %s\n", programs[p].c_str(), level, run.failure.c_str());
                    return 1;
                }
                figures[{p, level}].Add(run);
            }
    for (int level : levels) {
        for (size_t p = 0; p < programs.size(); ++p) PrintFigures(programs[p], level, figures[{p, level}]);
        if (programs.size() < 2) continue;
        const Figures &n = figures[{0, level}], &b = figures[{1, level}];
        std::printf("level %d, this build / baseline: %.2fx the frames a second, %.2fx the slowest 1%%, "
                    "%.2fx the level selection's frames a second, %.2fx the peak memory\n",
                    level, Median(n.fps) / Median(b.fps), Median(n.slowest) / Median(b.slowest),
                    Median(b.menuFps) > 0 ? Median(n.menuFps) / Median(b.menuFps) : 0,
                    Median(n.peak) / Median(b.peak));
    }
    return 0;
}
