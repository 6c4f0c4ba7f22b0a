#pragma once
// `kennelrun --headless --autoplay [--levels A-B] [--seed N]`: the autopilot plays levels A to B from
// the start-up scene through the real menus, on the headless clock as fast as it goes, and prints one
// row per level and a summary. With `--window` the same run plays in a window on the real clock, to be
// watched.
#include "app/command_line.h"

namespace kr {

// Frames of the headless clock, as scenarios run them.
inline constexpr double kAutoplayFrameSeconds = 1.0 / 60;

// Exit code: 0 when every level asked for was won, 1 when one was not, 2 when the settings or the
// seed were refused (one line on stderr).
int RunAutoplay(const CommandLine& options);

}  // namespace kr
