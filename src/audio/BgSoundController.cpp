#include "audio/BgSoundController.h"

namespace kr {

KR_REGISTER(BgSoundController)

void BgSoundController::Describe(TypeBuilder<BgSoundController>& t) {
    t.StaticField("instance", &BgSoundController::instance).Static("Instance", &BgSoundController::Instance);
}

void BgSoundController::OnCreate() {
    if (!KeepFirstCopy(instance)) return;
    instance = this;
}

// A controller that goes (with its object) leaves the place free for the next scene's copy.
void BgSoundController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace kr
