#include "app/screenshot_mode.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/game_app.h"
#include "app/refuse.h"
#include "engine/device/quit_signal.h"
#include "engine/device/sdl_video.h"
#include "engine/io/scratch_directory.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "platform/store.h"
#include "scenes/scenes.h"

namespace kr {

namespace {

// Asks before the long part of the run whether the path can be written at all. Opens it only to append,
// so an existing file is left as it is; a file made by the check is removed again.
std::string CheckWritable(const std::string& path) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return "cannot write " + path + ": " + std::strerror(errno);
    std::fclose(f);
    if (!existed) std::filesystem::remove(path, ec);
    return "";
}

int SceneIndex(Engine& engine, const std::string& name) {
    for (int i = 0; i < engine.sceneCount(); ++i)
        if (engine.sceneName(i) == name) return i;
    return -1;
}

std::string SceneList(Engine& engine) {
    std::string list;
    for (int i = 0; i < engine.sceneCount(); ++i) list += (i ? ", " : "") + engine.sceneName(i);
    return list;
}

}  // namespace

bool FindSceneStart(GameApp& app, std::string scene, std::optional<int> level, SceneStart* start,
                    std::string* error) {
    Engine& engine = app.engine();
    if (scene.empty() && level) scene = "2_GamePlay";
    start->level = level;
    start->scene = scene.empty() ? -1 : SceneIndex(engine, scene);
    if (scene.empty() || start->scene >= 0) return true;
    *error = "--scene " + scene + ": no such scene (the scenes are " + SceneList(engine) + ")";
    return false;
}

void BootAt(GameApp& app, const SceneStart& start) {
    if (start.level) {
        app.store().SetInt("levelConditions", *start.level);
        app.store().SetInt("Tutorial", 1);
    }
    if (start.scene >= 0)
        app.engine().Boot(start.scene);
    else
        app.Boot();
}

int RunScreenshot(const CommandLine& c) {
    if (std::string why = CheckWritable(c.screenshotFile); !why.empty()) return Refuse(why);
    // The run is silent: the sound device is not opened.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ScratchDirectory scratch("kennelrun-shot");
    GameApp app(c.dataDir.empty() ? scratch.path() : c.dataDir);
    std::string error;
    if (!c.configFile.empty() && !app.LoadSettings(c.configFile, &error)) return Refuse(error);

    Engine& engine = app.engine();
    SceneStart start;
    if (!FindSceneStart(app, c.scene, c.level, &start, &error)) return Refuse(error);
    // A scene after the start-up screen builds its sound manager, which waits for the sounds: they are
    // made while the window opens. The start-up screen needs none, and its frame would only share the
    // cores with them.
    if (start.scene >= 0 && start.scene != kStartupSceneIndex) app.StartSounds();

    // The font loads while the offscreen context is made.
    FontLoad font(GlRenderer::FontCandidates(app.settings().GetString("fontPath")), app.dataDir());
    SdlVideo video;
    if (!video.Open({c.width, c.height, false, true, "Kennel Run"}, &error)) return Refuse(error);
    GlRenderer renderer(app.log());
    // What the renderer cannot use (a font file the settings name) is said on the terminal, as in the window.
    app.log().SetEcho(true);
    renderer.Init(std::move(font));
    app.log().SetEcho(false);
    engine.screen().width = c.width;
    engine.screen().height = c.height;
    // Setting up the window and the font can take seconds; a quit asked meanwhile ends the run here.
    if (PendingQuitSignal()) return 0;

    BootAt(app, start);
    // The game runs on the headless clock; only the last frame is drawn.
    const double seconds = c.afterSeconds.value_or(kDefaultScreenshotSeconds);
    const long frames = std::max(1L, std::lround(seconds / Engine::kFixedStep));
    for (long i = 0; i + 1 < frames; ++i) {
        if (PendingQuitSignal()) return 0;  // RunMain answers with the signal's status
        app.Frame(Engine::kFixedStep);
    }
    engine.AddSystem(&renderer);
    app.Frame(Engine::kFixedStep);
    engine.RemoveSystem(&renderer);
    // A frame in which the app stood paused (an ad over it) drew nothing: draw the still scene now.
    if (renderer.framesDrawn() == 0) renderer.Render(engine);
    video.Present();

    const std::vector<uint8_t> pixels = ReadFramebuffer(c.width, c.height);
    if (!WritePng(c.screenshotFile, c.width, c.height, pixels, &error)) return Refuse(error);
    std::printf("kennelrun: wrote %s (%dx%d, %s after %g s)\n", c.screenshotFile.c_str(), c.width, c.height,
                engine.activeSceneName().c_str(), seconds);
    return 0;
}

}  // namespace kr
