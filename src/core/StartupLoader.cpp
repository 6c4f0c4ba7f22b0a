#include "core/StartupLoader.h"

namespace kr {

KR_REGISTER(StartupLoader)

void StartupLoader::Describe(TypeBuilder<StartupLoader>& t) {
    t.Field("delay", &StartupLoader::delay).Field("nextScene", &StartupLoader::nextScene);
}

void StartupLoader::OnStart() { StartRoutine(LoadNextScene()); }

// Real time, so a paused or slowed game clock cannot hold the launch.
Routine StartupLoader::LoadNextScene() {
    co_await WaitRealSeconds(delay);
    engine().LoadScene(nextScene);
}

}  // namespace kr
