#pragma once
// The scenes of the game in build order: 0 "0_MainMenu", 1 "1_LevelSelection", 2 "2_GamePlay",
// 3 "Startup". The game starts with the start-up scene (kStartupSceneIndex).
namespace kr {

class Engine;

inline constexpr int kStartupSceneIndex = 3;

void RegisterScenes(Engine& engine);

void BuildStartupScene(Engine& engine);
void BuildMainMenuScene(Engine& engine);
void BuildLevelSelectionScene(Engine& engine);
void BuildGamePlayScene(Engine& engine);

}  // namespace kr
