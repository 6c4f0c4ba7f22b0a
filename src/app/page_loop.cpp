// Only in the WebAssembly build: the native window runs its own loop (window_mode.cpp).
#ifdef __EMSCRIPTEN__
#include "app/page_loop.h"

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/dynamic_render_scale.h"
#include "app/frame_rate_meter.h"
#include "app/game_app.h"
#include "platform/log.h"

namespace kr {

namespace {

// Lives as long as the page: the browser calls Frame on every animation frame.
struct PageRun {
    WindowGame game;
    std::unique_ptr<FrameRateMeter> meter;  // made once the game is open: it writes to the game's log
    DynamicRenderScale worldScale;
    double lastMs = 0;
    std::string shownScene;  // the scene the page was last told of
};

PageRun* g_run = nullptr;

void Frame() {
    PageRun& run = *g_run;
    GameApp& app = run.game.app();
    const double nowMs = emscripten_get_now();
    // The browser draws what a frame sent after it returns: the time between animation frames is what
    // the frame cost.
    const double interval = (nowMs - run.lastMs) / 1000.0;
    const double delta = std::min(interval, kMaxFrameSeconds);
    run.lastMs = nowMs;
    const std::string scene = app.engine().activeSceneName();
    run.game.Frame(delta);
    if (!run.game.inBackground()) {
        run.meter->Frame(scene, app.engine().activeSceneName(), (emscripten_get_now() - nowMs) / 1000.0, run.game.drawCalls());
        if (run.worldScale.Frame(interval)) run.game.SetWorldScale(run.worldScale.scale(), true);
    }
    // The frame's commits go on to IndexedDB (the page writes the changed files out).
    EM_ASM({
        Module.krFrames = (Module.krFrames | 0) + 1;
        if (Module.persist) Module.persist();
    });
    // The page's tests and benches read what the game shows through these.
    if (run.shownScene != app.engine().activeSceneName()) {
        run.shownScene = app.engine().activeSceneName();
        EM_ASM({ if (Module.onScene) Module.onScene(UTF8ToString($0)); }, run.shownScene.c_str());
    }
}

// A page sent to the background (another tab, the phone's home screen) pauses as a window losing focus
// does; coming back resumes.
EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = e->hidden ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&event);
    return EM_FALSE;
}

}  // namespace

int RunWindowInPage(const CommandLine& c, const WindowHooks& hooks) {
    // Made once and never freed: the page owns the game until it is closed, and the browser's loop
    // leaves this function without unwinding it.
    g_run = new PageRun();
    std::string error;
    if (!g_run->game.Open(c, false, &error)) {
        std::fprintf(stderr, "kennelrun: %s\n", error.c_str());
        return 2;
    }
    GameApp& app = g_run->game.app();
    g_run->meter = std::make_unique<FrameRateMeter>(app.log());
    g_run->worldScale = DynamicRenderScale(c.renderScale);
    g_run->game.SetWorldScale(g_run->worldScale.scale(), g_run->worldScale.adapts());
    if (hooks.started) hooks.started(app);
    app.Boot();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
    g_run->lastMs = emscripten_get_now();
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}

}  // namespace kr

#endif  // __EMSCRIPTEN__
