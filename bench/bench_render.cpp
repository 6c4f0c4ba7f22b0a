// The cost of drawing a frame on the machine's GL (Mesa's llvmpipe without a GPU), offscreen: the gameplay
// city with its HUD and the level selection, at 1280x720 and at a quarter of the pixels. The ratio of the
// two sizes says how much of a frame is pixels (fill) and how much is per-object work. Each line prints
// the frames a second, the meshes drawn and the draw calls they took. Beside the baseline's own bench_render
// (which counts one draw call per mesh), run one after the other.
// Each case draws one still frame again and again: the game is not stepped between the draws, so nothing
// moves and every draw sees the same meshes; what a driven level costs frame by frame is bench_window's.
// The menus' cases at half scale keep their backdrop as the window does (drawn again every third frame),
// so their figure is the mean over those frames.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "engine/render/gl_sky.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace kr {
namespace {

// Overview: the world only, seen from high above the van across the city (the most meshes in view).
enum class Part { Everything, WorldOnly, UiOnly, Overview };

// With KR_BENCH_PICTURES set to a folder, each case's last frame is written there to look at.
void KeepPicture(const std::string& name, int width, int height) {
    const char* dir = std::getenv("KR_BENCH_PICTURES");
    if (!dir || !*dir) return;
    std::string error;
    WritePng(std::string(dir) + "/" + name + "_" + std::to_string(width) + ".png", width, height,
             ReadFramebuffer(width, height), &error);
}

// `worldScale`: the share of each side of the screen the world is drawn at (the window's render scale).
void BM_RenderScene(benchmark::State& state, const char* name, const char* scene, Part part,
                    float worldScale = 1) {
    const int width = static_cast<int>(state.range(0)), height = width * 9 / 16;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SdlVideo video;
    std::string error;
    if (!video.Open({width, height, false, true, "bench"}, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    char dir[] = "/tmp/kennelrun-bench-XXXXXX";
    GameApp app(mkdtemp(dir) ? dir : "");
    GlRenderer renderer(app.log());
    renderer.Init("");
    Engine& engine = app.engine();
    engine.screen().width = width;
    engine.screen().height = height;
    for (int i = 0; i < engine.sceneCount(); ++i)
        if (engine.sceneName(i) == scene) engine.Boot(i);
    for (int i = 0; i < 60; ++i) app.Frame(Engine::kFixedStep);
    // The breakdown: canvases off leaves the world; meshes hidden leave the sky and the UI.
    if (part == Part::WorldOnly || part == Part::Overview)
        for (Canvas* c : Canvas::All(engine)) c->SetEnabled(false);
    if (Camera* cam = Camera::Main(engine); cam && part == Part::Overview) {
        Transform& t = cam->transform();
        t.SetPosition(t.position() + t.rotation().Rotate({0, 0, -60}) + Vec3{0, 45, 0});
        t.SetRotation(t.rotation() * Quat::FromEuler({28, 0, 0}));
    }
    if (part == Part::UiOnly)
        for (MeshRenderer* m : engine.FindComponents<MeshRenderer>()) m->visible = false;
    renderer.SetWorldScale(worldScale);
    // As in the window after its first frames: every program built and the UI's warm, so each draws with
    // its own.
    renderer.Render(engine);
    while (renderer.BuildAhead() || renderer.WarmUpNext()) {
    }
    for (auto _ : state) {
        renderer.Render(engine);
        glFinish();
    }
    KeepPicture(name, width, height);
    state.SetLabel("one still frame, redrawn");
    state.counters["meshes"] = static_cast<double>(renderer.meshesDrawn());
    state.counters["mesh_draws"] = static_cast<double>(renderer.meshDrawCalls());
    state.counters["ui_draws"] = static_cast<double>(renderer.uiDrawCalls());
    state.counters["triangles"] = static_cast<double>(renderer.meshTriangles());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// The sky alone over the whole screen, as the city's camera sees it towards the sun (its halo, the clouds
// and the horizon in view): what a pixel of sky costs. At 1280 the whole window; at 768 the world's
// target at the window's 0.6 scale. Depth is cleared once to the far plane, as under a frame's sky.
void BM_SkyOnly(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = width * 9 / 16;
    SdlVideo video;
    std::string error;
    if (!video.Open({width, height, false, true, "bench"}, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    GlSky sky;
    GlShaderSet shaders;
    sky.Init(shaders);
    if (!shaders.BuildAll(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    GlView view;
    view.projection = Mat4::Perspective(60, 16.0f / 9, 0.3f, 1500);
    view.cameraRotation = Quat::FromEuler({-12, 145, 0});
    GlLighting lighting;
    lighting.lightDirection = Quat::FromEuler({50, -35, 0}).Rotate({0, 0, 1});
    lighting.fogDensity = 0.004f;
    Material skybox;
    skybox.SetFloat("_Rotation", 20);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (auto _ : state) {
        sky.Draw(view, lighting, &skybox);
        glFinish();
    }
    KeepPicture("sky_only", width, height);
    state.counters["pixels"] = static_cast<double>(width) * height;
}
// Only clearing the frame and waiting for it: the driver's fixed cost per frame.
void BM_ClearOnly(benchmark::State& state) {
    SdlVideo video;
    std::string error;
    if (!video.Open({1280, 720, false, true, "bench"}, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_SkyOnly)->Arg(1280)->Arg(768)->Unit(benchmark::kMillisecond)->UseRealTime();

#define KR_RENDER_BENCH(name, scene, ...)                              \
    BENCHMARK_CAPTURE(BM_RenderScene, name, #name, scene, __VA_ARGS__) \
        ->Arg(1280)                                                    \
        ->Arg(640)                                                     \
        ->Unit(benchmark::kMillisecond)                                \
        ->UseRealTime()
KR_RENDER_BENCH(gameplay, "2_GamePlay", Part::Everything);
KR_RENDER_BENCH(gameplay_world, "2_GamePlay", Part::WorldOnly);
KR_RENDER_BENCH(gameplay_ui, "2_GamePlay", Part::UiOnly);
KR_RENDER_BENCH(city_overview, "2_GamePlay", Part::Overview);
KR_RENDER_BENCH(gameplay_world_at_0_6, "2_GamePlay", Part::Everything, 0.6f);
KR_RENDER_BENCH(main_menu, "0_MainMenu", Part::Everything);
KR_RENDER_BENCH(main_menu_backdrop_at_half, "0_MainMenu", Part::Everything, 0.5f);
KR_RENDER_BENCH(main_menu_world, "0_MainMenu", Part::WorldOnly);
KR_RENDER_BENCH(main_menu_ui, "0_MainMenu", Part::UiOnly);
KR_RENDER_BENCH(level_selection, "1_LevelSelection", Part::Everything);
KR_RENDER_BENCH(level_selection_backdrop_at_half, "1_LevelSelection", Part::Everything, 0.5f);
KR_RENDER_BENCH(level_selection_world, "1_LevelSelection", Part::WorldOnly);
KR_RENDER_BENCH(level_selection_ui, "1_LevelSelection", Part::UiOnly);

}  // namespace
}  // namespace kr

BENCHMARK_MAIN();
