#include "app/window_mode.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "app/ads_on_screen.h"
#include "app/dynamic_render_scale.h"
#include "app/frame_rate_meter.h"
#include "app/game_app.h"
#include "app/refuse.h"
#include "engine/device/quit_signal.h"
#include "engine/device/sdl_input.h"
#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "engine/render/ui/gl_ad_overlay.h"
#include "engine/render/ui/gl_touch_overlay.h"
#include "platform/log.h"
#ifdef __EMSCRIPTEN__
#include "app/page_loop.h"
#endif

namespace kr {

namespace {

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
    if (WritePng(path, width, height, ReadFramebuffer(width, height), &error))
        app.log().Info("Screenshot: " + path);
    else
        app.log().Error("Screenshot: " + error);
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

// In the order they are made and, backwards, taken apart: the window before the game, the game before
// what draws and reads it.
struct WindowGame::Parts {
    SdlVideo video;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<SdlInput> input;
    std::unique_ptr<GlTouchOverlay> touchOverlay;
    std::unique_ptr<GlAdOverlay> ads;
    std::unique_ptr<FontLoad> font;  // loading from OpenGame until OpenDrawing hands it to the renderer
    float worldScale = 1;            // what the frame times allow
    bool followBackdrop = false;     // and a menu's backdrop may need less
    bool inEngine = false;
    bool soundsStarted = false;  // after the first frame is shown
    bool showLate = false;       // see ShowFramesLate
    bool frameWaiting = false;   // drawn, handed to the driver, and not shown yet
    bool buildingAhead = true;   // the last frame was followed by a program built or warmed

    ~Parts() {
        if (!inEngine) return;
        app->engine().RemoveSystem(renderer.get());
        app->engine().RemoveSystem(input.get());
    }
};

WindowGame::WindowGame() : parts_(std::make_unique<Parts>()) {}
WindowGame::~WindowGame() = default;

GameApp& WindowGame::app() { return *parts_->app; }
SdlInput& WindowGame::input() { return *parts_->input; }

bool WindowGame::Open(const CommandLine& c, bool offscreen, std::string* error) {
    if (!OpenGame(c, offscreen, error)) return false;
    OpenDrawing();
    return true;
}

bool WindowGame::OpenGame(const CommandLine& c, bool offscreen, std::string* error) {
    Parts& p = *parts_;
    const std::string dataDir =
        c.dataDir.empty() ? DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")) : c.dataDir;
    // The game and its settings come first, so that the font (named by them) loads while the window and
    // its GL context are made.
    p.app = std::make_unique<GameApp>(dataDir, GameApp::DeviceKind::Window);
    GameApp& app = *p.app;
    app.trace().KeepAtMost(kPlayTraceLines);
    app.log().SetEcho(true);
    if (!c.configFile.empty() && !app.LoadSettings(c.configFile, error)) return false;
    p.font = std::make_unique<FontLoad>(GlRenderer::FontCandidates(app.settings().GetString("fontPath")),
                                        app.dataDir());
    if (!p.video.Open({c.width, c.height, c.fullscreen, offscreen, "Kennel Run"}, error)) return false;
    // Touches come as touches, not also as a mouse: the driving controls take several at once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "kennelrun: no game controllers (%s)\n", SDL_GetError());

    // In the window a person watches the advertisements: one stays open until they close it once its
    // countdown is over (no scripted player closes it after a second).
    app.primaryAds().SetPlayer({PlayerChoice::Stay, 0});
    app.secondAds().SetPlayer({PlayerChoice::Stay, 0});
    return true;
}

void WindowGame::OpenDrawing() {
    Parts& p = *parts_;
    GameApp& app = *p.app;
    p.renderer = std::make_unique<GlRenderer>(app.log());
    p.renderer->Init(std::move(*p.font));
    p.font.reset();
    p.input = std::make_unique<SdlInput>(p.video, *app.windowDevice());
    p.touchOverlay = std::make_unique<GlTouchOverlay>(p.input->touchDrive());
    p.renderer->AddOverlay(p.touchOverlay.get());
    Engine& engine = app.engine();
    // The ad stand-ins draw over everything, driving controls included, and take the presses while a
    // full-screen advertisement covers the game.
    p.ads = std::make_unique<GlAdOverlay>(p.renderer->font(), [&app, &engine] {
        return AdsOnScreen(app.primaryAds(), app.secondAds(), engine.screen().height);
    });
    p.renderer->AddOverlay(p.ads.get());
    p.input->SetPressFilter([&app, &engine](Vec2 screen) {
        return PressAds(app.primaryAds(), app.secondAds(), screen, engine.screen().width,
                        engine.screen().height);
    });
    p.input->SetKeyBlocker([&app] {
        return app.primaryAds().consentDialog().has_value() ||
               app.primaryAds().openFullScreenAd().has_value() ||
               app.secondAds().openFullScreenAd().has_value();
    });
    engine.AddSystem(p.input.get());
    engine.AddSystem(p.renderer.get());
    p.inEngine = true;
}

void WindowGame::Frame(double realDelta) {
    Parts& p = *parts_;
    Engine& engine = p.app->engine();
    int w = 0, h = 0;
    p.video.DrawableSize(&w, &h);
    engine.screen().width = std::max(w, 1);
    engine.screen().height = std::max(h, 1);
    // The events that came since the last frame are this frame's input.
    p.input->Poll(engine);
    const uint64_t drawn = p.renderer->framesDrawn();
    p.renderer->SetWorldScale(p.followBackdrop ? std::min(p.worldScale, engine.renderSettings().backdropScale)
                                               : p.worldScale);
    p.app->Frame(realDelta);
    // In the background the engine draws nothing; keep showing the still scene.
    if (p.renderer->framesDrawn() == drawn) p.renderer->Render(engine);
    if (p.input->TakeScreenshotRequest())
        SaveScreenshot(*p.app, engine.screen().width, engine.screen().height);
    Show();
    // With this frame on the screen (or, once nothing is left to build, handed to the driver), the sounds
    // are made for the screens to come, and one UI program's code is generated for its first draw (until
    // then the shapes it draws take a shared program, which costs more a pixel) or, once all are warm, one
    // shader no frame has needed yet is compiled.
    if (!p.soundsStarted) p.app->StartSounds();
    p.soundsStarted = true;
    p.buildingAhead = p.renderer->WarmUpNext() || p.renderer->BuildAhead();
}

void WindowGame::ShowFramesLate() {
    Parts& p = *parts_;
    p.showLate = true;
    p.renderer->SetBeforeScreen([&p] {
        if (!p.frameWaiting) return;
        p.frameWaiting = false;
        p.video.Present();
    });
}

// The first frame is shown at once, as is every frame while programs are still built between frames: a
// start is judged by when its screens appear, and a frame waiting to be shown would wait for a build.
void WindowGame::Show() {
    Parts& p = *parts_;
    if (!p.showLate || p.buildingAhead) {
        p.video.Present();
        return;
    }
    GlRenderer::Submit();
    p.frameWaiting = true;
}

bool WindowGame::ended() const {
    return parts_->input->quitRequested() || parts_->app->device().quitRequested();
}
bool WindowGame::inBackground() const { return parts_->input->inBackground(); }
void WindowGame::SetWorldScale(float scale, bool followBackdrop) {
    parts_->worldScale = scale;
    parts_->followBackdrop = followBackdrop;
}
uint64_t WindowGame::drawCalls() const { return parts_->renderer->drawCalls(); }

std::string WindowGame::onScreen() {
    GameApp& app = *parts_->app;
    if (app.primaryAds().openFullScreenAd() || app.secondAds().openFullScreenAd()) return "advertisement";
    return app.engine().activeSceneName();
}

int RunWindow(const CommandLine& c, const WindowHooks& hooks) {
#ifdef __EMSCRIPTEN__
    return RunWindowInPage(c, hooks);  // the browser's animation frames run the loop
#endif
    WindowGame game;
    std::string error;
    if (!game.Open(c, false, &error)) return Refuse(error);
    GameApp& app = game.app();
    game.ShowFramesLate();
    if (hooks.started) hooks.started(app);
    app.Boot();
    using Clock = std::chrono::steady_clock;
    FrameRateMeter meter(app.log());
    ScreenRenderScales worldScales(c.renderScale);
    float scaleTold = 0;  // the scale and screen the log last named
    std::string screenTold;
    auto last = Clock::now();
    while (!game.ended() && !PendingQuitSignal()) {
        const auto now = Clock::now();
        const double delta = std::min(Seconds(now - last), kMaxFrameSeconds);
        last = now;
        const std::string shown = game.onScreen();
        const float scale = worldScales.ScaleOf(shown);
        game.SetWorldScale(scale, worldScales.adapts());
        if (worldScales.adapts() && (scale != scaleTold || shown != screenTold)) {
            scaleTold = scale;
            screenTold = shown;
            char line[128];
            std::snprintf(line, sizeof line, "World scale: %.1f of the resolution on %s", scale,
                          shown.c_str());
            app.log().Info(line);
        }
        game.Frame(delta);
        // Only a window nobody watches rests between frames; one paused under an advertisement still
        // draws the advertisement's countdown at full rate.
        if (game.inBackground()) {
            SDL_Delay(30);
            continue;
        }
        const double took = Seconds(Clock::now() - now);
        meter.Frame(shown, game.onScreen(), took, game.drawCalls());
        worldScales.Frame(shown, took);
    }
    meter.Flush();
    if (hooks.ending) hooks.ending(app);
    return 0;
}

}  // namespace kr
