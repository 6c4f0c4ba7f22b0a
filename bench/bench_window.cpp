// The game in a real window, as a player runs it: the autopilot plays from the start-up scene through the
// menus, the level selection's advertisement and into level 1, in a 1280x720 window on the display in
// DISPLAY (Mesa's llvmpipe under Xvfb: `xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_window`),
// with sound going to SDL's disk driver. Thirty seconds after the level starts the run is asked to quit.
// Prints, for each program, the frames a second of every scene (average and slowest 1%) and the world's
// draw calls a frame, from the lines the window writes to its log, and the run's peak memory.
//   bench_window                      the kennelrun built beside this benchmark
//   KR_BASELINE=PATH bench_window     and another kennelrun (one whose log has no frame rates: memory only)
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kIntoLevel{30};
constexpr std::chrono::seconds kGiveUp{120};

struct WindowRun {
    bool started = false;  // the level began
    double peakMegabytes = 0;
    std::vector<std::string> frameRates;
};

// Reads the child's output (the autopilot's progress lines) until the level has run for kIntoLevel (or
// the child ends), then asks it to quit as a desktop does, with SIGTERM.
void WatchUntilDone(pid_t pid, int out, WindowRun* run) {
    std::optional<Clock::time_point> stopAt;
    const auto giveUp = Clock::now() + kGiveUp;
    std::string pending;
    for (;;) {
        const auto now = Clock::now();
        if ((stopAt && now >= *stopAt) || now >= giveUp) {
            kill(pid, SIGTERM);
            return;
        }
        pollfd p{out, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out, buffer, sizeof buffer);
        if (n <= 0) return;  // the child ended
        if (stopAt) continue;
        pending.append(buffer, static_cast<size_t>(n));
        if (pending.find("level 1: started") != std::string::npos) {
            run->started = true;
            stopAt = Clock::now() + kIntoLevel;
        }
    }
}

std::vector<std::string> FrameRateLines(const std::string& logPath) {
    std::vector<std::string> lines;
    std::ifstream in(logPath);
    for (std::string line; std::getline(in, line);)
        if (const size_t at = line.find("Frame rate: "); at != std::string::npos) lines.push_back(line.substr(at + 12));
    return lines;
}

WindowRun RunWindow(const std::string& program) {
    WindowRun run;
    const std::string dir = kr::bench::FreshDataDir();
    const kr::bench::Child child = kr::bench::Spawn(
        {program, "--autoplay", "--window", "--levels", "1-8", "--size", "1280x720", "--data-dir", dir}, true);
    if (child.pid >= 0) WatchUntilDone(child.pid, child.output, &run);
    run.peakMegabytes = kr::bench::Wait(child).peakMegabytes;
    run.frameRates = FrameRateLines(dir + "/kennelrun.log");
    return run;
}

}  // namespace

int main(int, char** argv) {
    if (!kr::bench::PrepareWindowRuns("bench_window", argv[0])) return 1;
    std::vector<double> peaks;
    for (const std::string& program : kr::bench::Programs(argv[0])) {
        const WindowRun run = RunWindow(program);
        std::printf("%s: %s, peak %.0f MB\n", program.c_str(),
                    run.started ? "30 s into level 1" : "level 1 never started", run.peakMegabytes);
        for (const std::string& line : run.frameRates) std::printf("  %s\n", line.c_str());
        peaks.push_back(run.peakMegabytes);
    }
    if (peaks.size() == 2 && peaks[1] > 0) std::printf("peak memory, this build / baseline: %.2fx\n", peaks[0] / peaks[1]);
    return 0;
}
