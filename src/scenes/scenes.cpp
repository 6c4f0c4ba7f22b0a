/*
 * Hands the engine each scene's builder in build order, so "Startup" must stay fourth to match
 * kStartupSceneIndex.
 */
#include "scenes/scenes.h"

#include "platform/engine.h"

namespace kr {

void RegisterScenes(Engine& engine) {
    engine.AddScene("0_MainMenu", &BuildMainMenuScene);
    engine.AddScene("1_LevelSelection", &BuildLevelSelectionScene);
    engine.AddScene("2_GamePlay", &BuildGamePlayScene);
    engine.AddScene("Startup", &BuildStartupScene);
}

}  // namespace kr
