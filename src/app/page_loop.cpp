// Only in the WebAssembly build: the native window runs its own loop (window_mode.cpp).
#ifdef __EMSCRIPTEN__
#include "app/page_loop.h"

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/dynamic_render_scale.h"
#include "app/frame_rate_meter.h"
#include "app/game_app.h"
#include "app/screenshot_mode.h"
#include "gameplay/LevelTable.h"
#include "platform/log.h"

namespace kr {

namespace {

// Lives as long as the page: the browser calls Frame on every animation frame.
struct PageRun {
    CommandLine options;
    WindowHooks hooks;
    WindowGame game;
    std::unique_ptr<FrameRateMeter> meter;  // made once the game is open: it writes to the game's log
    ScreenRenderScales worldScales;
    int startStep = 0;  // the next step of StartStep; kStarted once the game runs
    double lastMs = 0;
    std::string shownScene;  // the scene the page was last told of
};
constexpr int kStarted = 3;

PageRun* g_run = nullptr;

// The page's text under Module[key], cut to fit `size` bytes; false when it holds none.
// The JavaScript inside EM_JS and EM_ASM is not C++: the formatter would break its operators.
// clang-format off
EM_JS(int, ReadPageText, (const char* key, char* out, int size), {
    const value = Module[UTF8ToString(key)];
    if (typeof value !== 'string') return 0;
    stringToUTF8(value, out, size);
    return 1;
});
// clang-format on

std::string PageText(const char* key) {
    char text[1024];
    return ReadPageText(key, text, sizeof text) ? std::string(text) : std::string();
}

// Where the page's address asks the game to start (a tester's `index.html?scene=NAME&level=N`); the
// start-up scene when it asks nothing. False with a one-line `error` when it names no scene or level.
bool PageStart(GameApp& app, SceneStart* start, std::string* error) {
    const std::string levelText = PageText("startLevel");
    std::optional<int> level;
    if (!levelText.empty()) {
        int n = 0;
        const auto [end, ec] = std::from_chars(levelText.data(), levelText.data() + levelText.size(), n);
        if (ec != std::errc() || end != levelText.data() + levelText.size() || !LevelTable::IsLevel(n)) {
            *error = "level=" + levelText + ": a level from 1 to " + std::to_string(LevelTable::kCount) +
                     " is expected";
            return false;
        }
        level = n;
    }
    return FindSceneStart(app, PageText("startScene"), level, start, error);
}

// When the browser refused the page its storage, the game says so once in its log and hands the line
// back to the page, which shows it on screen; the game plays on with what it holds in memory.
void TellStorageRefusal(GameApp& app) {
    if (!EM_ASM_INT({ return Module.storageRefused && !Module.storageRefusalTold ? 1 : 0; })) return;
    const std::string line = PageText("storageRefused");
    app.log().StorageError(line);
    EM_ASM({
        Module.storageRefusalTold = true;
        if (Module.showStorageNotice) Module.showStorageNotice();
    });
}

// The van's place and heading (degrees about the vertical) while a level is loaded, for the page's
// tests and benches: window.krVan, read-only; undefined without a van.
// clang-format off
EM_JS(void, PublishVan, (int shown, float x, float y, float z, float heading), {
    window.krVan = shown ? { x, y, z, heading } : undefined;
});
// clang-format on

void ShowVan(Engine& engine) {
    GameObject* van = engine.FindByName("Police_Van");
    if (!van) return PublishVan(0, 0, 0, 0, 0);
    const Vec3 at = van->transform().position();
    PublishVan(1, at.x, at.y, at.z, van->transform().eulerAngles().y);
}

// A run that cannot start ends the page's program with 2 and one line, as a native one exits.
void Refuse(const std::string& error) {
    std::fprintf(stderr, "kennelrun: %s\n", error.c_str());
    emscripten_cancel_main_loop();
    emscripten_force_exit(2);
}

// Start-up in three steps on three animation frames, so that no single task holds the tab for their
// sum: the window and the game (store, services), then the renderer (shaders, the font atlas), then
// the boot of the first scene.
void StartStep(PageRun& run) {
    std::string error;
    switch (run.startStep++) {
        case 0:
            if (!run.game.OpenGame(run.options, false, &error)) return Refuse(error);
            break;
        case 1:
            run.game.OpenDrawing();
            break;
        default: {
            GameApp& app = run.game.app();
            SceneStart start;
            if (!PageStart(app, &start, &error)) return Refuse(error);
            run.meter = std::make_unique<FrameRateMeter>(app.log());
            run.worldScales = ScreenRenderScales(run.options.renderScale);
            if (run.hooks.started) run.hooks.started(app);
            BootAt(app, start);
            run.lastMs = emscripten_get_now();
        }
    }
}

void Frame() {
    PageRun& run = *g_run;
    if (run.startStep < kStarted) return StartStep(run);
    GameApp& app = run.game.app();
    const double nowMs = emscripten_get_now();
    // The browser draws what a frame sent after it returns: the time between animation frames is what
    // the frame cost.
    const double interval = (nowMs - run.lastMs) / 1000.0;
    const double delta = std::min(interval, kMaxFrameSeconds);
    run.lastMs = nowMs;
    const std::string scene = app.engine().activeSceneName();
    const std::string shown = run.game.onScreen();
    run.game.SetWorldScale(run.worldScales.ScaleOf(shown), run.worldScales.adapts());
    run.game.Frame(delta);
    if (!run.game.inBackground()) {
        run.meter->Frame(scene, app.engine().activeSceneName(), (emscripten_get_now() - nowMs) / 1000.0,
                         run.game.drawCalls());
        run.worldScales.Frame(shown, interval);
    }
    TellStorageRefusal(app);
    ShowVan(app.engine());
    // The frame's commits go on to IndexedDB (the page writes the changed files out).
    EM_ASM({
        Module.krFrames = (Module.krFrames | 0) + 1;
        if (Module.persist) Module.persist();
    });
    // The page's tests and benches read what the game shows through these.
    if (run.shownScene != app.engine().activeSceneName()) {
        run.shownScene = app.engine().activeSceneName();
        // clang-format off
        EM_ASM({ if (Module.onScene) Module.onScene(UTF8ToString($0)); }, run.shownScene.c_str());
        // clang-format on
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
    g_run->options = c;
    g_run->hooks = hooks;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}

}  // namespace kr

#endif  // __EMSCRIPTEN__
