// Start-up: process start to the first main-menu frame (rendered offscreen, then written out), cold (a
// fresh data folder, the driver's shader cache off: MESA_SHADER_CACHE_DISABLE=true) and warm (the same
// data folder as the last start, the driver's cache on), beside a bare program that opens SDL and a GL
// context and draws one frame, in interleaved rounds; then the renderer's own phases in this process
// (baking the font's distance fields, the UI atlas, the shaders). Medians of the rounds.
//   bench_startup                      the kennelrun built beside this benchmark
//   KR_BASELINE=PATH bench_startup     and another kennelrun, with the ratio of the two
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "bench_process.h"
#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/ui/font.h"
#include "engine/render/ui/gl_ui_atlas.h"
#include "platform/log.h"
#include "platform/trace.h"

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

double MillisecondsOf(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(times);
}

void RendererPhases() {
    kr::SdlVideo video;
    std::string error;
    if (!video.Open({1280, 720, false, true, "bench"}, &error)) {
        std::printf("no GL context: %s\n", error.c_str());
        return;
    }
    const auto fonts = kr::GlRenderer::FontCandidates("");
    kr::Font font;
    const double fontMs = MillisecondsOf([&] { font.LoadFirst(fonts, nullptr); });
    const std::string cacheDir = kr::bench::FreshDataDir();
    font.LoadFirst(fonts, nullptr, cacheDir);
    const double cachedMs = MillisecondsOf([&] { font.LoadFirst(fonts, nullptr, cacheDir); });
    const double atlasMs = MillisecondsOf([&] {
        kr::GlUiAtlas atlas;
        atlas.Build(font);
        glFinish();
    });
    kr::Trace trace;
    kr::Log log(trace);
    const double initMs = MillisecondsOf([&] {
        kr::GlRenderer renderer(log);
        renderer.Init("");
        renderer.shaders().BuildAll(nullptr);
        glFinish();
    });
    std::printf("renderer phases (this build): font baked %.1f ms, read from its cache %.1f ms, UI atlas %.1f ms, "
                "whole renderer start with the font baked %.1f ms\n",
                fontMs, cachedMs, atlasMs, initMs);
}


// One program's start, cold (a fresh data folder and the driver's shader cache off: a first start after
// installing) and warm (the same data folder every time and the driver's cache on, as every later start).
struct Starts {
    std::string program, warmDir;
    std::vector<double> cold, warm;
    bool failed = false;
};

std::vector<std::string> StartArgs(const std::string& program, const std::string& dir) {
    return {program, "--screenshot", dir + "/menu.png", "--scene", "0_MainMenu", "--after", "0", "--data-dir", dir};
}

// One timed start; false when the program failed.
bool TimeStart(const std::string& program, const std::string& dir, bool cold, std::vector<double>* into) {
    const std::vector<std::string> env =
        cold ? std::vector<std::string>{"MESA_SHADER_CACHE_DISABLE=true"} : std::vector<std::string>{};
    const kr::bench::ChildRun run = kr::bench::RunChild(StartArgs(program, dir), env);
    if (run.ok) into->push_back(run.seconds);
    return run.ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-frame") == 0) return BareFrame();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::vector<Starts> programs;
    for (const std::string& program : kr::bench::Programs(argv[0])) {
        Starts s{program, kr::bench::FreshDataDir(), {}, {}, false};
        // The warm folder's first start fills what a start keeps there (the store, the font's glyphs) and
        // the driver's shader cache; it is not counted.
        std::vector<double> ignored;
        s.failed = !TimeStart(program, s.warmDir, false, &ignored);
        programs.push_back(s);
    }
    // Rounds interleave the bare program and each program's cold and warm start, so a busy machine slows
    // them alike.
    std::vector<double> bare;
    for (int round = 0; round < kRuns; ++round) {
        const kr::bench::ChildRun b = kr::bench::RunChild({self, "--bare-frame"});
        if (b.ok) bare.push_back(b.seconds);
        for (Starts& s : programs) {
            if (s.failed) continue;
            const std::string coldDir = kr::bench::FreshDataDir();
            s.failed = !TimeStart(s.program, coldDir, true, &s.cold) || !TimeStart(s.program, s.warmDir, false, &s.warm);
            std::error_code ec;
            std::filesystem::remove_all(coldDir, ec);
        }
    }
    const double bareS = Median(bare);
    std::printf("bare SDL + GL context + one frame: %.0f ms (median of %d)\n", bareS * 1000, kRuns);
    int status = bare.empty() ? 1 : 0;
    for (const Starts& s : programs) {
        if (s.failed) {
            std::printf("error: %s failed to start (refused an option or crashed); no figures for it\n", s.program.c_str());
            status = 1;
            continue;
        }
        const double cold = Median(s.cold), warm = Median(s.warm);
        std::printf("%s: start to first main-menu frame, cold %.0f ms (%.1fx the bare program), warm %.0f ms (%.1fx)\n",
                    s.program.c_str(), cold * 1000, bareS > 0 ? cold / bareS : 0, warm * 1000, bareS > 0 ? warm / bareS : 0);
    }
    if (programs.size() == 2 && !programs[0].failed && !programs[1].failed)
        std::printf("this build / baseline: cold %.2fx, warm %.2fx\n", Median(programs[0].cold) / Median(programs[1].cold),
                    Median(programs[0].warm) / Median(programs[1].warm));
    for (const Starts& s : programs) {
        std::error_code ec;
        std::filesystem::remove_all(s.warmDir, ec);
    }
    RendererPhases();
    return status;
}
