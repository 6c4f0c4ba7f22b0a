// Start-up: process start to the first frame (the start-up screen) and to the first main-menu frame, each
// rendered offscreen and written out, cold (a fresh data folder, the driver's shader cache off:
// MESA_SHADER_CACHE_DISABLE=true) and warm (the same data folder as the last start, the driver's cache on),
// beside a bare program that opens SDL and a GL context and draws one frame, in interleaved rounds. A
// start is timed twice: to the moment its picture is complete on disk (the file closed after writing,
// seen through inotify: the frame drawn, read back and encoded; the same event for any build) and to its
// exit (its shutdown too, which the bare program's figure also holds). Then where a start's time goes,
// cold and warm: a child of this benchmark goes the way of a main-menu screenshot one step at a time
// (the window, the game, the font, the renderer's start, which builds the program the UI's boxes and
// text share and has the driver generate its code, each other shader program compiled and linked, the
// scene, the first draw, where the driver generates the code of the variants it has not made yet, a
// second draw, the PNG) and times each step. Medians of the rounds.
//   bench_startup                      the kennelrun built beside this benchmark
//   KR_BASELINE=PATH bench_startup     and another kennelrun, with the ratio of the two
#include <GLES3/gl3.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>

#include "app/game_app.h"
#include "bench_process.h"
#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "engine/render/ui/font_load.h"

namespace {

constexpr int kRuns = 9;

int BareFrame() {
    kr::SdlVideo video;
    std::string error;
    if (!video.Open({1280, 720, false, true, "bench"}, &error)) return 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    video.Present();
    glFinish();
    return 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The CPU time this thread has used, in ms: what a step costs the main thread whatever else the machine runs.
double ThreadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The child: one start, step by step, each step printed as "wall ms<TAB>main thread's CPU ms<TAB>step".
// The data folder `dir` is fresh for a cold start and the last start's for a warm one.
int StartPhases(const std::string& dir) {
    auto start = Clock::now();
    double cpu = ThreadCpuMilliseconds();
    auto step = [&start, &cpu](const std::string& what) {
        glFinish();
        const double cpuNow = ThreadCpuMilliseconds();
        std::printf("%.2f\t%.2f\t%s\n", MillisecondsSince(start), cpuNow - cpu, what.c_str());
        start = Clock::now();
        cpu = cpuNow;
    };
    kr::SdlVideo video;
    std::string error;
    if (!video.Open({1280, 720, false, true, "bench"}, &error)) {
        std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return 1;
    }
    step("window and GL context");
    auto app = std::make_unique<kr::GameApp>(dir);
    // As a main-menu screenshot does: its sounds are made while the window, the font and the renderer start.
    app->StartSounds();
    step("game: store, analytics, scenes registered; the sounds' synthesis started");
    const auto fonts = kr::GlRenderer::FontCandidates("");
    kr::FontLoad(fonts, dir).Take();
    step("font: glyphs baked (cold) or read from the data folder (warm); UI atlas composed");
    {
        // Every program of the renderer, each compiled and linked on its own; this renderer is then put away.
        kr::GlRenderer all(app->log());
        all.Init(kr::FontLoad(fonts, dir));
        step(
            "a renderer: the program the boxes and text share built and its code generated while the "
            "font loads (from the data folder), UI atlas composed and uploaded");
        while (const kr::GlShader* built = all.shaders().BuildNext())
            step("compile and link: " + built->name());
    }
    kr::GlRenderer renderer(app->log());
    renderer.Init(kr::FontLoad(fonts, dir));
    step("the game's renderer: the same");
    kr::Engine& engine = app->engine();
    engine.screen().width = 1280;
    engine.screen().height = 720;
    engine.Boot(0);
    app->Frame(kr::Engine::kFixedStep);
    step("main menu: scene built, one frame run (with the sounds it waits for)");
    const size_t before = renderer.shaders().unbuilt();
    renderer.Render(engine);
    const size_t left = renderer.shaders().unbuilt();
    step("first draw: the " + std::to_string(before - left) +
         " programs it uses compiled, their variants' code generated");
    renderer.Render(engine);
    step("the same frame drawn again");
    if (!kr::WritePng(dir + "/menu.png", 1280, 720, kr::ReadFramebuffer(1280, 720), &error)) return 1;
    step("read back and written as PNG");
    while (renderer.BuildAhead()) {
    }
    step("the " + std::to_string(left) + " programs left, compiled after the first frame");
    return 0;
}

// Runs the child `rounds` times and prints the median of each step.
void PrintPhases(const std::string& self, bool cold, int rounds) {
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> times, cpuTimes;
    const std::string warmDir = kr::bench::FreshDataDir();
    const int runs = cold ? rounds : rounds + 1;
    for (int round = 0; round < runs; ++round) {
        const std::string dir = cold ? kr::bench::FreshDataDir() : warmDir;
        const std::vector<std::string> env =
            cold ? std::vector<std::string>{"MESA_SHADER_CACHE_DISABLE=true"} : std::vector<std::string>{};
        const kr::bench::Child child = kr::bench::Spawn({self, "--phases", dir}, true, env);
        std::string out;
        char buffer[4096];
        for (ssize_t n; child.output >= 0 && (n = read(child.output, buffer, sizeof buffer)) > 0;)
            out.append(buffer, n);
        const kr::bench::ChildRun run = kr::bench::Wait(child);
        std::error_code ec;
        if (cold) std::filesystem::remove_all(dir, ec);
        if (!run.ok) {
            std::printf("error: the step-by-step start failed:\n%s\n", out.c_str());
            return;
        }
        // A warm folder's first start fills it (and the driver's cache); it is not counted.
        if (!cold && round == 0) continue;
        for (size_t at = 0, tab; (tab = out.find('\t', at)) != std::string::npos;) {
            const size_t tab2 = out.find('\t', tab + 1), end = out.find('\n', tab2);
            const std::string what = out.substr(tab2 + 1, end - tab2 - 1);
            if (!times.count(what)) order.push_back(what);
            times[what].push_back(std::stod(out.substr(at, tab - at)));
            cpuTimes[what].push_back(std::stod(out.substr(tab + 1, tab2 - tab - 1)));
            at = end + 1;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(warmDir, ec);
    std::printf(
        "\nwhere a %s start's time goes (this build, medians of %d; wall ms, the main thread's CPU ms):\n",
        cold ? "cold" : "warm", rounds);
    for (const std::string& what : order)
        std::printf("  %7.1f %7.1f  %s\n", Median(times[what]), Median(cpuTimes[what]), what.c_str());
}

// The screens a start is timed to: the first frame a player sees (the start-up screen) and the first frame
// of the main menu, each a screenshot run that draws it and writes it out.
struct Screen {
    const char* what;
    std::vector<std::string> args;
};
const Screen kScreens[] = {{"the first frame (start-up screen)", {}},
                           {"the first main-menu frame", {"--scene", "0_MainMenu"}}};
constexpr size_t kScreenCount = std::size(kScreens);

// A start's two times, in seconds.
struct StartTime {
    double written = 0;  // to its picture complete on disk
    double exited = 0;   // to its exit
};

// One program's starts, cold (a fresh data folder and the driver's shader cache off: a first start after
// installing) and warm (the same data folder every time and the driver's cache on, as every later start),
// to each screen.
struct Starts {
    std::string program, warmDir;
    std::array<std::vector<StartTime>, kScreenCount> cold, warm;
    bool failed = false;
};

constexpr const char* kPicture = "first.png";

std::vector<std::string> StartArgs(const std::string& program, const Screen& screen, const std::string& dir) {
    std::vector<std::string> args{program, "--screenshot", dir + "/" + kPicture, "--after", "0", "--data-dir",
                                  dir};
    args.insert(args.end(), screen.args.begin(), screen.args.end());
    return args;
}

// Whether the watch on a folder has seen the picture closed after writing (or moved into place) with
// bytes in it: the program's early check that it can write the path leaves it empty.
bool PictureDone(int watch, const std::string& dir) {
    alignas(inotify_event) char buffer[4096];
    bool done = false;
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(at);
            std::error_code ec;
            const uintmax_t size = std::filesystem::file_size(dir + "/" + kPicture, ec);
            if (e->len > 0 && std::strcmp(e->name, kPicture) == 0 && !ec && size > 0) done = true;
            at += sizeof(inotify_event) + e->len;
        }
    return done;
}

// Whether the child has ended (it is left to be waited for).
bool Ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// One timed start; false when the program failed or wrote no picture.
bool TimeStart(const std::string& program, const Screen& screen, const std::string& dir, bool cold,
               std::vector<StartTime>* into) {
    const std::vector<std::string> env =
        cold ? std::vector<std::string>{"MESA_SHADER_CACHE_DISABLE=true"} : std::vector<std::string>{};
    std::error_code ec;
    std::filesystem::remove(dir + "/" + kPicture, ec);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, dir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        std::printf("error: cannot watch %s: %s\n", dir.c_str(), std::strerror(errno));
        if (watch >= 0) close(watch);
        return false;
    }
    const kr::bench::Child child = kr::bench::Spawn(StartArgs(program, screen, dir), false, env);
    StartTime t;
    bool written = false;
    while (child.pid > 0 && !written) {
        pollfd p{watch, POLLIN, 0};
        if (poll(&p, 1, 20) > 0 && PictureDone(watch, dir)) {
            written = true;
            t.written = std::chrono::duration<double>(Clock::now() - child.started).count();
        } else if (Ended(child.pid)) {
            break;
        }
    }
    close(watch);
    const kr::bench::ChildRun run = kr::bench::Wait(child);
    t.exited = run.seconds;
    if (run.ok && written) into->push_back(t);
    return run.ok && written;
}

double MedianWritten(const std::vector<StartTime>& times) {
    std::vector<double> v;
    for (const StartTime& t : times) v.push_back(t.written);
    return Median(v);
}

double MedianExited(const std::vector<StartTime>& times) {
    std::vector<double> v;
    for (const StartTime& t : times) v.push_back(t.exited);
    return Median(v);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-frame") == 0) return BareFrame();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (argc > 2 && std::strcmp(argv[1], "--phases") == 0) return StartPhases(argv[2]);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::vector<Starts> programs;
    for (const std::string& program : kr::bench::Programs(argv[0])) {
        Starts s{program, kr::bench::FreshDataDir(), {}, {}, false};
        // The warm folder's first start fills what a start keeps there (the store, the font's glyphs) and
        // the driver's shader cache; it is not counted.
        std::vector<StartTime> ignored;
        for (const Screen& screen : kScreens)
            s.failed = s.failed || !TimeStart(program, screen, s.warmDir, false, &ignored);
        programs.push_back(s);
    }
    // Rounds interleave the bare program and each program's cold and warm starts, so a busy machine slows
    // them alike.
    std::vector<double> bare;
    for (int round = 0; round < kRuns; ++round) {
        const kr::bench::ChildRun b = kr::bench::RunChild({self, "--bare-frame"});
        if (b.ok) bare.push_back(b.seconds);
        for (Starts& s : programs)
            for (size_t i = 0; i < kScreenCount && !s.failed; ++i) {
                const std::string coldDir = kr::bench::FreshDataDir();
                s.failed = !TimeStart(s.program, kScreens[i], coldDir, true, &s.cold[i]) ||
                           !TimeStart(s.program, kScreens[i], s.warmDir, false, &s.warm[i]);
                std::error_code ec;
                std::filesystem::remove_all(coldDir, ec);
            }
    }
    const double bareS = Median(bare);
    std::printf("bare SDL + GL context + one frame: %.0f ms (median of %d)\n", bareS * 1000, kRuns);
    int status = bare.empty() ? 1 : 0;
    for (const Starts& s : programs) {
        if (s.failed) {
            std::printf("error: %s failed to start (refused an option or crashed); no figures for it\n",
                        s.program.c_str());
            status = 1;
            continue;
        }
        for (size_t i = 0; i < kScreenCount; ++i) {
            const double coldWritten = MedianWritten(s.cold[i]), coldExited = MedianExited(s.cold[i]);
            const double warmWritten = MedianWritten(s.warm[i]), warmExited = MedianExited(s.warm[i]);
            std::printf(
                "%s: start to %s, cold %.0f ms to the picture written, %.0f ms to exit (%.1fx the bare "
                "program); warm %.0f ms written, %.0f ms to exit (%.1fx)\n",
                s.program.c_str(), kScreens[i].what, coldWritten * 1000, coldExited * 1000,
                bareS > 0 ? coldExited / bareS : 0, warmWritten * 1000, warmExited * 1000,
                bareS > 0 ? warmExited / bareS : 0);
        }
    }
    if (programs.size() == 2 && !programs[0].failed && !programs[1].failed)
        for (size_t i = 0; i < kScreenCount; ++i) {
            const Starts &a = programs[0], &b = programs[1];
            std::printf(
                "this build / baseline, %s: cold %.2fx written, %.2fx to exit; warm %.2fx written, %.2fx to "
                "exit\n",
                kScreens[i].what, MedianWritten(a.cold[i]) / MedianWritten(b.cold[i]),
                MedianExited(a.cold[i]) / MedianExited(b.cold[i]),
                MedianWritten(a.warm[i]) / MedianWritten(b.warm[i]),
                MedianExited(a.warm[i]) / MedianExited(b.warm[i]));
        }
    for (const Starts& s : programs) {
        std::error_code ec;
        std::filesystem::remove_all(s.warmDir, ec);
    }
    PrintPhases(self, true, 5);
    PrintPhases(self, false, 5);
    return status;
}
