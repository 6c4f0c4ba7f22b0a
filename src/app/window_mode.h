#pragma once
// `kennelrun` (or `--window`): the game in a resizable window on a real-time clock, from the start-up
// scene through every screen, until the window is closed, the game quits or the process is asked to quit.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/command_line.h"

namespace kr {

class GameApp;
class SdlInput;

// What a mode that runs in the window adds to it (the autopilot): called once the game is set up,
// before it boots, and once the loop has ended, while the game still exists.
struct WindowHooks {
    std::function<void(GameApp&)> started;
    std::function<void(GameApp&)> ending;
};

// Frames longer than this (a stall, a breakpoint, a dragged window) count as this long.
inline constexpr double kMaxFrameSeconds = 0.1;

// The game as the window shows it: video, the assembled game, the renderer with the driving controls and
// the ads drawn over it, and the input that reads SDL's events. The window loop and its tests drive it
// one Frame at a time, with SDL events in and drawn widgets out.
class WindowGame {
public:
    WindowGame();
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // Opens the window (`offscreen`: SDL's offscreen driver, for tests) at the command line's size and
    // sets up the game in its data directory; false with one line in `error` (no display, no OpenGL ES
    // 3.0, settings refused) and nothing running.
    bool Open(const CommandLine& options, bool offscreen, std::string* error);
    // Open in its two halves, for a loop that hands the browser its tab back between them: the window
    // and the game (store, services, settings), then what draws it and reads its input.
    bool OpenGame(const CommandLine& options, bool offscreen, std::string* error);
    void OpenDrawing();
    // Reads SDL's events, runs one frame of `realDelta` seconds and draws it.
    void Frame(double realDelta);
    // From the next frame on, each frame after the first is shown as the frame after it starts drawing
    // onto the screen, once that one's game step and world are worked out: the driver draws the one while
    // the game works out the next, which a software driver on few cores needs. Each frame then appears
    // that much later (a few milliseconds). The window loop asks for it; the tests read each frame as it
    // is drawn.
    void ShowFramesLate();
    // The window was closed or the game asked to quit.
    bool ended() const;
    // Nobody is watching: the window lost the focus or is minimised.
    bool inBackground() const;
    // The share of each side of the screen the world is drawn at from the next frame (see GlRenderer),
    // with `followBackdrop` less where the scene's backdrop needs less (RenderSettings::backdropScale).
    // Never set, the world is drawn at full resolution, as the tests that compare pixels need.
    void SetWorldScale(float scale, bool followBackdrop);
    // Every draw call of the last frame drawn: the world, the sky, the UI and the overlays.
    uint64_t drawCalls() const;
    // What the frame rate is measured under: "advertisement" while a full-screen advertisement covers
    // the game, else the active scene's name.
    std::string onScreen();
    GameApp& app();
    SdlInput& input();

private:
    void Show();
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Exit code: 0 when the player closed the window or the game quit; 2 with one line on stderr when there
// is no display or no OpenGL ES 3.0, or the settings are refused. A quit signal ends the loop after the
// frame it came in (RunMain turns it into the signal's exit status).
int RunWindow(const CommandLine& options, const WindowHooks& hooks = {});

}  // namespace kr
