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

#include "app/frame_rate_meter.h"
#include "app/game_app.h"
#include "app/screenshot_mode.h"
#include "gameplay/LevelTable.h"
#include "platform/log.h"

namespace kr {

namespace {

// Lives as long as the page: the browser calls Frame on every animation frame.
struct PageRun {
    WindowGame game;
    std::unique_ptr<FrameRateMeter> meter;  // made once the game is open: it writes to the game's log
    double lastMs = 0;
    std::string shownScene;  // the scene the page was last told of
};

PageRun* g_run = nullptr;

// The page's text under Module[key], cut to fit `size` bytes; false when it holds none.
EM_JS(int, ReadPageText, (const char* key, char* out, int size), {
    const value = Module[UTF8ToString(key)];
    if (typeof value !== 'string') return 0;
    stringToUTF8(value, out, size);
    return 1;
});

std::string PageText(const char* key) {
    char text[256];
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
            *error = "level=" + levelText + ": a level from 1 to " + std::to_string(LevelTable::kCount) + " is expected";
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
EM_JS(void, PublishVan, (int shown, float x, float y, float z, float heading), {
    window.krVan = shown ? { x, y, z, heading } : undefined;
});

void ShowVan(Engine& engine) {
    GameObject* van = engine.FindByName("Police_Van");
    if (!van) return PublishVan(0, 0, 0, 0, 0);
    const Vec3 at = van->transform().position();
    PublishVan(1, at.x, at.y, at.z, van->transform().eulerAngles().y);
}

void Frame() {
    PageRun& run = *g_run;
    GameApp& app = run.game.app();
    const double nowMs = emscripten_get_now();
    const double delta = std::min((nowMs - run.lastMs) / 1000.0, kMaxFrameSeconds);
    run.lastMs = nowMs;
    const std::string scene = app.engine().activeSceneName();
    run.game.Frame(delta);
    if (!run.game.inBackground())
        run.meter->Frame(scene, app.engine().activeSceneName(), (emscripten_get_now() - nowMs) / 1000.0, run.game.drawCalls());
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
    SceneStart start;
    if (!PageStart(app, &start, &error)) {
        std::fprintf(stderr, "kennelrun: %s\n", error.c_str());
        return 2;
    }
    if (hooks.started) hooks.started(app);
    BootAt(app, start);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
    g_run->lastMs = emscripten_get_now();
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}

}  // namespace kr

#endif  // __EMSCRIPTEN__
