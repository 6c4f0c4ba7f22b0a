// What the UI batch's programs cost a pixel on the machine's GL (Mesa's llvmpipe without a GPU), offscreen
// at 1280x720: each case draws one box of 1200x640 pixels (83% of the screen) with one kind of shape and
// waits for it, so the figures compare a screenful of a plain blended fill, an opaque fill, a rounded
// rectangle's edge arithmetic, a distance-field image (as text is drawn), and a rounded box as the batch
// cuts it (a fill inside, the edge arithmetic only round its rim), and the same fill cut into glyph-sized
// boxes. Clearing alone is the floor.
// Then each screen's own UI as the window shows it (the main menu with the privacy policy answered, the
// level selection, a level being driven: modal panels closed), drawn alone over a cleared screen: its
// draw calls, and the process's CPU a frame (every thread: the driver's raster threads do the work).
// Run pinned as the window is measured: `taskset -c 0,1 xvfb-run -a build/bench/bench_ui`.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/game_app.h"
#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "engine/render/gl_shader.h"
#include "engine/render/ui/font.h"
#include "engine/render/ui/font_load.h"
#include "engine/render/ui/gl_ui_atlas.h"
#include "engine/render/ui/gl_ui_batch.h"
#include "engine/render/ui/gl_ui_pass.h"
#include "platform/ui.h"

namespace kr {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr Rect kBox{40, 40, 1200, 640};

// CPU seconds the whole process has used, every thread's.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// An offscreen GL context of the bench's size; false (the case skipped) when there is none.
bool OpenScreen(SdlVideo& video, benchmark::State& state, std::string* error) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (video.Open({kWidth, kHeight, false, true, "bench"}, error)) return true;
    state.SkipWithError(error->c_str());
    return false;
}

using AddShapes = std::function<void(GlUiBatch&, const GlUiAtlas&)>;

void BM_UiShape(benchmark::State& state, const AddShapes& add) {
    SdlVideo video;
    std::string error;
    if (!OpenScreen(video, state, &error)) return;
    GlShaderSet shaders;
    GlUiBatch batch;
    batch.Init(shaders);
    if (!shaders.BuildAll(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    GlUiAtlas atlas;
    atlas.Build(Font{});
    // Every kind's own program warm, as in the window after its first frames.
    while (batch.WarmUpNext(atlas.texture())) {
    }
    glViewport(0, 0, kWidth, kHeight);
    const double from = ProcessCpuSeconds();
    size_t frames = 0;
    for (auto _ : state) {
        ++frames;
        glClearColor(0.3f, 0.5f, 0.7f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        batch.Begin(kWidth, kHeight);
        if (add) add(batch, atlas);
        batch.Flush();
        glFinish();
    }
    state.counters["cpu_ms"] = 1000 * (ProcessCpuSeconds() - from) / static_cast<double>(frames ? frames : 1);
    state.counters["draws"] = static_cast<double>(batch.drawCalls());
}

const Color kHalf{0.9f, 0.4f, 0.2f, 0.5f}, kOpaque{0.9f, 0.4f, 0.2f, 1};

BENCHMARK_CAPTURE(BM_UiShape, clear_only, AddShapes{});
BENCHMARK_CAPTURE(BM_UiShape, fill_blended,
                  AddShapes{[](GlUiBatch& b, const GlUiAtlas&) { b.RoundedRect(kBox, kHalf, 0); }});
BENCHMARK_CAPTURE(BM_UiShape, fill_opaque,
                  AddShapes{[](GlUiBatch& b, const GlUiAtlas&) { b.RoundedRect(kBox, kOpaque, 0); }});
// A turn of a hundredth of a degree keeps the box whole, so every pixel runs the edge arithmetic.
BENCHMARK_CAPTURE(BM_UiShape, rounded_edge_everywhere, AddShapes{[](GlUiBatch& b, const GlUiAtlas&) {
                      b.RoundedRect(kBox, kHalf, 24, 1, 0.01f);
                  }});
BENCHMARK_CAPTURE(BM_UiShape, rounded_box_blended,
                  AddShapes{[](GlUiBatch& b, const GlUiAtlas&) { b.RoundedRect(kBox, kHalf, 24); }});
BENCHMARK_CAPTURE(BM_UiShape, rounded_box_opaque,
                  AddShapes{[](GlUiBatch& b, const GlUiAtlas&) { b.RoundedRect(kBox, kOpaque, 24); }});
BENCHMARK_CAPTURE(BM_UiShape, pill_blended, AddShapes{[](GlUiBatch& b, const GlUiAtlas&) {
                      b.RoundedRect(kBox, kHalf, kBox.height / 2);
                  }});
BENCHMARK_CAPTURE(BM_UiShape, soft_shadow, AddShapes{[](GlUiBatch& b, const GlUiAtlas&) {
                      b.RoundedRect(kBox, {0, 0, 0, 0.3f}, 28, 14);
                  }});
// The same area as 1920 boxes of 20x20 pixels (glyph-sized), apart from each other: what a shape costs
// beside its pixels.
BENCHMARK_CAPTURE(BM_UiShape, fill_blended_in_small_boxes, AddShapes{[](GlUiBatch& b, const GlUiAtlas&) {
                      for (int y = 0; y < 32; ++y)
                          for (int x = 0; x < 60; ++x)
                              b.RoundedRect({kBox.x + x * 20.0f, kBox.y + y * 20.0f, 20, 20}, kHalf, 0);
                  }});
BENCHMARK_CAPTURE(BM_UiShape, distance_field, AddShapes{[](GlUiBatch& b, const GlUiAtlas& a) {
                      if (const AtlasRect* star = a.Sprite("star")) b.Image(kBox, *star, kHalf);
                  }});

// The canvases of `scene` after `seconds` of play, with every modal panel (sorting order 100 and up:
// the privacy policy) and a level's own panels (its briefing) closed, as the window shows them to a player
// who has answered them.
void BM_ScreenUi(benchmark::State& state, const char* scene, int level, double seconds) {
    SdlVideo video;
    std::string error;
    if (!OpenScreen(video, state, &error)) return;
    char dir[] = "/tmp/kennelrun-bench-XXXXXX";
    GameApp app(mkdtemp(dir) ? dir : "");
    Engine& engine = app.engine();
    engine.screen().width = kWidth;
    engine.screen().height = kHeight;
    if (level > 0) {
        app.store().SetInt("levelConditions", level);
        app.store().SetInt("Tutorial", 1);
    }
    for (int i = 0; i < engine.sceneCount(); ++i)
        if (engine.sceneName(i) == scene) engine.Boot(i);
    for (double t = 0; t < seconds; t += Engine::kFixedStep) app.Frame(Engine::kFixedStep);
    for (Canvas* c : Canvas::All(engine))
        if (c->sortingOrder >= 100 || c->gameObject().name() == "PanelsCanvas") c->SetEnabled(false);

    GlShaderSet shaders;
    GlUiBatch batch;
    batch.Init(shaders);
    FontLoad::Result font = FontLoad(GlRenderer::FontCandidates(""), "").Take();
    GlUiAtlas atlas;
    atlas.Upload(std::move(font.atlas));
    if (!shaders.BuildAll(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    while (batch.WarmUpNext(atlas.texture())) {
    }
    GlUiPass pass(batch, atlas, font.font);
    glViewport(0, 0, kWidth, kHeight);
    auto draw = [&](bool ui) {
        glClearColor(0.3f, 0.5f, 0.7f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        batch.Begin(kWidth, kHeight);
        if (ui) pass.Draw(engine);
        batch.Flush();
        glFinish();
    };
    // A clear alone first, to take its cost off.
    const double clearFrom = ProcessCpuSeconds();
    for (int i = 0; i < 200; ++i) draw(false);
    const double clearCpu = (ProcessCpuSeconds() - clearFrom) / 200;
    const double from = ProcessCpuSeconds();
    size_t frames = 0;
    for (auto _ : state) {
        draw(true);
        ++frames;
    }
    const double cpu = (ProcessCpuSeconds() - from) / static_cast<double>(frames ? frames : 1);
    // With KR_BENCH_PICTURES set to a folder, the screen's UI is written there to look at.
    if (const char* pictures = std::getenv("KR_BENCH_PICTURES"); pictures && *pictures)
        WritePng(std::string(pictures) + "/ui_" + scene + "_" + std::to_string(level) + ".png", kWidth,
                 kHeight, ReadFramebuffer(kWidth, kHeight), &error);
    state.counters["cpu_ms"] = 1000 * (cpu - clearCpu);
    state.counters["draws"] = static_cast<double>(batch.drawCalls());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

BENCHMARK_CAPTURE(BM_ScreenUi, main_menu, "0_MainMenu", 0, 1.0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ScreenUi, level_selection, "1_LevelSelection", 0, 1.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ScreenUi, level_1, "2_GamePlay", 1, 3.0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ScreenUi, level_3, "2_GamePlay", 3, 3.0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kr

BENCHMARK_MAIN();
