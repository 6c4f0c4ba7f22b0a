#pragma once
// The windowed game in a browser page: RunWindow's loop on the page's animation frames.
#include "app/command_line.h"
#include "app/window_mode.h"

namespace kr {

// Hands the browser's animation frames to the game: the first ones open it on the page's canvas and
// boot it, the rest run it; returns at once (the page keeps the game). When it cannot open, the
// program ends with 2 and a one-line reason.
int RunWindowInPage(const CommandLine& c, const WindowHooks& hooks);

}  // namespace kr
