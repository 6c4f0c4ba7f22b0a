#pragma once
// `kennelrun` (or `--window`): the game in a resizable window on a real-time clock, from the start-up
// scene through every screen, until the window is closed or the game quits.
#include <functional>

#include "app/command_line.h"

namespace kr {

class GameApp;

// What a mode that runs in the window adds to it (the autopilot): called once the game is set up,
// before it boots, and once the loop has ended, while the game still exists.
struct WindowHooks {
    std::function<void(GameApp&)> started;
    std::function<void(GameApp&)> ending;
};

// Frames longer than this (a stall, a breakpoint, a dragged window) count as this long.
inline constexpr double kMaxFrameSeconds = 0.1;

// Exit code: 0 when the player closed the window or the game quit; 2 with one line on stderr when there
// is no display or no OpenGL ES 3.0, or the settings are refused.
int RunWindow(const CommandLine& options, const WindowHooks& hooks = {});

}  // namespace kr
