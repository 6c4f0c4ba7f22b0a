#pragma once
// The windowed game in a browser page: RunWindow's loop on the page's animation frames.
#include "app/command_line.h"
#include "app/window_mode.h"

namespace kr {

// Opens the game on the page's canvas, boots it and hands its frames to the browser; returns at once
// (the page keeps the game). 2 with a one-line reason when it cannot open.
int RunWindowInPage(const CommandLine& c, const WindowHooks& hooks);

}  // namespace kr
