#include "app/window_mode.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "app/ads_on_screen.h"
#include "app/game_app.h"
#include "engine/render/ui/gl_ad_overlay.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "engine/render/ui/gl_touch_overlay.h"
#include "engine/device/sdl_input.h"
#include "engine/device/sdl_video.h"
#include "platform/log.h"

namespace kr {

namespace {

int Refuse(const std::string& why) {
    std::fprintf(stderr, "kennelrun: %s\n", why.c_str());
    return 2;
}

// data-dir/screenshot-YYYYMMDD-HHMMSS.png, with -2, -3 ... when taken.
std::string ScreenshotPath(const std::string& dataDir) {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    const std::filesystem::path folder = dataDir.empty() ? "." : dataDir;
    std::filesystem::path path = folder / (std::string("screenshot-") + stamp + ".png");
    for (int n = 2; std::filesystem::exists(path) && n < 100; ++n)
        path = folder / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
    return path.string();
}

void SaveScreenshot(GameApp& app, int width, int height) {
    const std::string path = ScreenshotPath(app.dataDir());
    std::string error;
    if (WritePng(path, width, height, ReadFramebuffer(width, height), &error)) app.log().Info("Screenshot: " + path);
    else app.log().Error("Screenshot: " + error);
}

}  // namespace

int RunWindow(const CommandLine& c, const WindowHooks& hooks) {
    const std::string dataDir = c.dataDir.empty() ? DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")) : c.dataDir;
    SdlVideo video;
    std::string error;
    if (!video.Open({c.width, c.height, c.fullscreen, false, "Kennel Run"}, &error)) return Refuse(error);
    // Touches come as touches, not also as a mouse: the driving controls take several at once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "kennelrun: no game controllers (%s)\n", SDL_GetError());

    GameApp app(dataDir, GameApp::DeviceKind::Window);
    app.trace().KeepAtMost(kPlayTraceLines);
    app.log().SetEcho(true);
    if (!c.configFile.empty() && !app.LoadSettings(c.configFile, &error)) return Refuse(error);
    GlRenderer renderer(app.log());
    if (!renderer.Init(app.settings().GetString("fontPath"), &error, app.dataDir())) return Refuse("renderer: " + error);
    SdlInput input(video, *app.windowDevice());
    GlTouchOverlay overlay(input.touchDrive());
    renderer.AddOverlay(&overlay);
    Engine& engine = app.engine();
    // The ad stand-ins draw over everything, driving controls included, and take the presses while a
    // full-screen advertisement covers the game.
    GlAdOverlay ads(renderer.font(),
                    [&] { return AdsOnScreen(app.primaryAds(), app.secondAds(), engine.screen().height); });
    renderer.AddOverlay(&ads);
    input.SetPressFilter([&](Vec2 screen) {
        return PressAds(app.primaryAds(), app.secondAds(), screen, engine.screen().width, engine.screen().height);
    });
    engine.AddSystem(&input);
    engine.AddSystem(&renderer);

    auto resize = [&] {
        int w = 0, h = 0;
        video.DrawableSize(&w, &h);
        engine.screen().width = std::max(w, 1);
        engine.screen().height = std::max(h, 1);
    };
    resize();
    if (hooks.started) hooks.started(app);
    app.Boot();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!input.quitRequested() && !app.device().quitRequested()) {
        const auto now = Clock::now();
        const double delta = std::min(std::chrono::duration<double>(now - last).count(), kMaxFrameSeconds);
        last = now;
        resize();
        const uint64_t drawn = renderer.framesDrawn();
        app.Frame(delta);
        // In the background the engine draws nothing; keep showing the still scene.
        if (renderer.framesDrawn() == drawn) renderer.Render(engine);
        if (input.TakeScreenshotRequest()) SaveScreenshot(app, engine.screen().width, engine.screen().height);
        video.Present();
        if (engine.appPaused()) SDL_Delay(30);
    }
    if (hooks.ending) hooks.ending(app);
    engine.RemoveSystem(&renderer);
    engine.RemoveSystem(&input);
    return 0;
}

}  // namespace kr
