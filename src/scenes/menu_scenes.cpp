#include "platform/engine.h"
#include "scenes/scenes.h"

namespace kr {

// The menu scenes. Each has a root object the screens hang under as they are added.
void BuildMainMenuScene(Engine& engine) { engine.CreateObject("MainMenu"); }

void BuildLevelSelectionScene(Engine& engine) { engine.CreateObject("LevelSelection"); }

}  // namespace kr
