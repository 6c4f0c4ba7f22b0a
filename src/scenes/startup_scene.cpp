#include "core/StartupLoader.h"
#include "scenes/scenes.h"

namespace kr {

// The start-up scene: the first thing a launch loads. It holds the managers that live for the whole
// run and leads to the main menu.
void BuildStartupScene(Engine& engine) {
    GameObject& launcher = engine.CreateObject("Startup");
    launcher.AddComponent<StartupLoader>();
}

}  // namespace kr
