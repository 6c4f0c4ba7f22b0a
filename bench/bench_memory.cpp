// Peak memory (resident set) per run mode of the game, beside a bare program that opens SDL and a GL
// context and draws one frame on the same driver:
//   menu       the main menu rendered offscreen, 1 s in
//   gameplay   the autopilot driving level 1 through the menus in a window on DISPLAY, to the level's
//              end: what a window holds while a player drives (`xvfb-run -a build/bench/bench_memory`;
//              without a display it is left out and said so; SDL's offscreen driver is no stand-in: its
//              presented frames pile up in the process, some 2 GB over a level)
//   headless   the autopilot playing level 1 with no window
//   bench_memory                      the kennelrun built beside this benchmark
//   KR_BASELINE=PATH bench_memory     and another kennelrun, with the ratio of the two
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "audio/synth_clips.h"
#include "bench_process.h"
#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace {

struct Mode {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;  // added to the child's
};

std::vector<Mode> Modes(const std::string& dir) {
    return {{"menu", {"--screenshot", dir + "/shot.png", "--scene", "0_MainMenu", "--after", "1"}, {}},
            {"gameplay", {"--autoplay", "--window", "--levels", "1-1", "--size", "1280x720"}, {}},
            {"headless", {"--headless", "--autoplay", "--levels", "1-1"}, {}}};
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
    renderer.Init("");
    renderer.shaders().BuildAll(nullptr);
    glFinish();
    std::printf(
        "start-up steps (this build, peak): context %.0f MB, + the synthesised sounds %.0f, + font %.0f, "
        "+ UI atlas %.0f, + a whole renderer %.0f MB\n",
        context, clipsPeak - context, fontPeak - clipsPeak, atlasPeak - fontPeak,
        PeakMegabytes() - atlasPeak);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-frame") == 0) return BareFrame();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const kr::bench::ChildRun bare = kr::bench::RunChild({self, "--bare-frame"});
    std::printf("bare SDL + GL context + one frame: %.0f MB\n", bare.peakMegabytes);
    const std::vector<std::string> programs = kr::bench::Programs(argv[0]);
    // Each mode runs every program in turn before the next mode, so a busy machine weighs on them alike.
    const std::vector<Mode> modes = Modes(kr::bench::FreshDataDir());
    int status = 0;
    for (const Mode& mode : modes) {
        if (std::string(mode.name) == "gameplay" && !std::getenv("DISPLAY")) {
            std::printf(
                "gameplay  left out: it drives a level in a window and needs a display (xvfb-run -a %s)\n",
                argv[0]);
            continue;
        }
        std::vector<double> peaks;
        for (const std::string& program : programs) {
            std::vector<std::string> args{program};
            args.insert(args.end(), mode.arguments.begin(), mode.arguments.end());
            args.insert(args.end(), {"--data-dir", kr::bench::FreshDataDir()});
            const kr::bench::ChildRun run = kr::bench::RunChild(args, mode.environment);
            if (!run.ok) {
                std::printf("error: %s %s: the run failed (exit status %d); no figure for it\n",
                            program.c_str(), mode.name, run.exitCode);
                status = 1;
                break;
            }
            peaks.push_back(run.peakMegabytes);
            std::printf("%s %-9s peak %4.0f MB\n", program.c_str(), mode.name, run.peakMegabytes);
        }
        if (peaks.size() == 2)
            std::printf("%-9s this build / baseline: %.2fx\n", mode.name, peaks[0] / peaks[1]);
    }
    RendererSteps();
    return status;
}
