#pragma once
// `kennelrun --screenshot OUT.png [--scene NAME] [--level N] [--after SECONDS] [--size WxH]`: runs the game
// on the headless clock for SECONDS (default 2) in a scene, renders that frame offscreen (no display
// needed) and writes it as a PNG.
#include <string>

#include "app/command_line.h"

namespace kr {

inline constexpr double kDefaultScreenshotSeconds = 2;

// Exit code: 0 written; 2 with one line on stderr (unknown scene, no GL, unwritable path, bad config).
int RunScreenshot(const CommandLine& options);

}  // namespace kr
