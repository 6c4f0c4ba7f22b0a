#include "platform/engine.h"
#include "scenes/scenes.h"

namespace kr {

// The gameplay scene: one city shared by the eight levels.
void BuildGamePlayScene(Engine& engine) { engine.CreateObject("GamePlay"); }

}  // namespace kr
