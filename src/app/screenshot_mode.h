#pragma once
// `kennelrun --screenshot OUT.png [--scene NAME] [--level N] [--after SECONDS] [--size WxH]`: runs the game
// on the headless clock for SECONDS (default 2) in a scene, renders that frame offscreen (no display
// needed) and writes it as a PNG.
#include <optional>
#include <string>

#include "app/command_line.h"

namespace kr {

class GameApp;

inline constexpr double kDefaultScreenshotSeconds = 2;

// Where a run that starts inside the game begins: a scene by index, and the level chosen for it.
struct SceneStart {
    int scene = -1;  // -1: the start-up scene, as a launch on the phone
    std::optional<int> level;
};
// The start for a scene named `scene` (the gameplay scene when only `level` is given); false with a
// one-line `error` naming the scenes there are when there is no such scene.
bool FindSceneStart(GameApp& app, std::string scene, std::optional<int> level, SceneStart* start,
                    std::string* error);
// Boots the game at `start`: with a level, that level is the chosen one and its tutorial counts as seen.
void BootAt(GameApp& app, const SceneStart& start);

// Exit code: 0 written; 2 with one line on stderr (unknown scene, no GL, unwritable path, bad config).
int RunScreenshot(const CommandLine& options);

}  // namespace kr
