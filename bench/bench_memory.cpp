// Peak memory (resident set) per run mode of the game, beside a bare program that opens SDL and a GL
// context and draws one frame on the same driver:
//   menu       the main menu rendered offscreen, 1 s in
//   gameplay   level 1 rendered offscreen, 30 s in (what a window holds while driving)
//   headless   the autopilot playing level 1 with no window
//   bench_memory                      the kennelrun built beside this benchmark
//   KR_BASELINE=PATH bench_memory     and another kennelrun, with the ratio of the two
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "bench_process.h"
#include "engine/audio/synth_clips.h"
#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace {

struct Mode {
    const char* name;
    std::vector<std::string> arguments;
};

std::vector<Mode> Modes(const std::string& dir) {
    return {{"menu", {"--screenshot", dir + "/shot.png", "--scene", "0_MainMenu", "--after", "1"}},
            {"gameplay", {"--screenshot", dir + "/shot.png", "--scene", "2_GamePlay", "--level", "1", "--after", "30"}},
            {"headless", {"--headless", "--autoplay", "--levels", "1-1"}}};
}

int BareFrame() {
    kr::SdlVideo video;
    std::string error;
    if (!video.Open({1280, 720, false, true, "bench"}, &error)) return 1;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    video.Present();
    glFinish();
    return 0;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Where the start's share goes in this build: how much each step raises the peak.
void RendererSteps() {
    kr::SdlVideo video;
    std::string error;
    if (!video.Open({1280, 720, false, true, "bench"}, &error)) return;
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    const double context = PeakMegabytes();
    // The sounds are made while the renderer starts: their working buffers add to the same peak.
    kr::synth::Clips();
    const double clipsPeak = PeakMegabytes();
    kr::Font font;
    font.LoadFirst(kr::GlRenderer::FontCandidates(""), nullptr);
    const double fontPeak = PeakMegabytes();
    kr::GlUiAtlas atlas;
    atlas.Build(font);
    glFinish();
    const double atlasPeak = PeakMegabytes();
    kr::Trace trace;
    kr::Log log(trace);
    kr::GlRenderer renderer(log);
    renderer.Init("", nullptr);
    glFinish();
    std::printf("start-up steps (this build, peak): context %.0f MB, + the synthesised sounds %.0f, + font %.0f, "
                "+ UI atlas %.0f, + a whole renderer %.0f MB\n",
                context, clipsPeak - context, fontPeak - clipsPeak, atlasPeak - fontPeak, PeakMegabytes() - atlasPeak);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-frame") == 0) return BareFrame();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const kr::bench::ChildRun bare = kr::bench::RunChild({self, "--bare-frame"});
    std::printf("bare SDL + GL context + one frame: %.0f MB\n", bare.peakMegabytes);
    const std::vector<std::string> programs = kr::bench::Programs(argv[0]);
    std::vector<std::vector<double>> peaks(programs.size());
    for (size_t p = 0; p < programs.size(); ++p) {
        for (const Mode& mode : Modes(kr::bench::FreshDataDir())) {
            std::vector<std::string> argv2{programs[p]};
            argv2.insert(argv2.end(), mode.arguments.begin(), mode.arguments.end());
            argv2.insert(argv2.end(), {"--data-dir", kr::bench::FreshDataDir()});
            const kr::bench::ChildRun run = kr::bench::RunChild(argv2);
            peaks[p].push_back(run.ok ? run.peakMegabytes : -1);
            std::printf("%s %-9s peak %4.0f MB%s\n", programs[p].c_str(), mode.name, run.peakMegabytes,
                        run.ok ? "" : " (the run failed)");
        }
    }
    if (programs.size() == 2)
        for (size_t m = 0; m < peaks[0].size(); ++m)
            if (peaks[1][m] > 0)
                std::printf("%-9s this build / baseline: %.2fx\n", Modes("")[m].name, peaks[0][m] / peaks[1][m]);
    RendererSteps();
    return 0;
}
