/*
 * Starts one endless tween when the object starts, so no per-frame code is needed here.
 */
#include "props/LoopRotate.h"

#include "platform/tween.h"

namespace kr {

KR_REGISTER(LoopRotate)

void LoopRotate::Describe(TypeBuilder<LoopRotate>&) {}

void LoopRotate::OnStart() {
    // Speed-based: 1080 degrees at 150 per second make a loop of 7.2 s; linear easing keeps the
    // pace even across restarts.
    engine()
        .tweens()
        .Rotate(gameObject(), {0, kTargetY, 0}, kDegreesPerSecond)
        .SetSpeedBased()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
}

}  // namespace kr
