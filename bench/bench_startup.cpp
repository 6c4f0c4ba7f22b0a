// Start-up: process start to the first main-menu frame (rendered offscreen, then written out), beside a
// bare program that opens SDL and a GL context and draws one frame; then the renderer's own phases in
// this process (baking the font's distance fields, the UI atlas, the shaders). Medians of several runs.
// MESA_SHADER_CACHE_DISABLE=true shows the shaders' cost without the driver's cache.
//   bench_startup                      the kennelrun built beside this benchmark
//   KR_BASELINE=PATH bench_startup     and another kennelrun, with the ratio of the two
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "bench_process.h"
#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/ui/font.h"
#include "engine/render/ui/gl_ui_atlas.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace {

constexpr int kRuns = 7;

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

// The median wall time of a child run, -1 when it failed.
double MedianRun(const std::function<std::vector<std::string>()>& argv) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const kr::bench::ChildRun run = kr::bench::RunChild(argv());
        if (!run.ok) return -1;
        times.push_back(run.seconds);
    }
    return Median(times);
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
        renderer.Init("", nullptr);
        glFinish();
    });
    std::printf("renderer phases (this build): font baked %.1f ms, read from its cache %.1f ms, UI atlas %.1f ms, "
                "whole renderer start with the font baked %.1f ms\n",
                fontMs, cachedMs, atlasMs, initMs);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-frame") == 0) return BareFrame();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const double bare = MedianRun([&] { return std::vector<std::string>{self, "--bare-frame"}; });
    std::printf("bare SDL + GL context + one frame: %.0f ms\n", bare * 1000);
    std::vector<double> starts;
    for (const std::string& program : kr::bench::Programs(argv[0])) {
        // One data directory for every run of a program, as a player's: the first run fills what a start
        // keeps there (the store, the font's glyphs) and is not counted.
        const std::string dir = kr::bench::FreshDataDir();
        const std::vector<std::string> start{program, "--screenshot", dir + "/menu.png", "--scene", "0_MainMenu",
                                             "--after", "0", "--data-dir", dir};
        kr::bench::RunChild(start);
        const double s = MedianRun([&] { return start; });
        starts.push_back(s);
        std::printf("%s: start to first main-menu frame %.0f ms, %.1fx the bare program\n", program.c_str(), s * 1000,
                    bare > 0 ? s / bare : 0);
    }
    if (starts.size() == 2 && starts[1] > 0)
        std::printf("this build / baseline: %.2fx\n", starts[0] / starts[1]);
    RendererPhases();
    return 0;
}
