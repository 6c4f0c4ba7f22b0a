/*
 * Starts one endless tween whose 0.1 is a speed, not a duration: from width 1 to 0.98 takes 0.2
 * seconds.
 */
#include "menus/ArrowEffect.h"

#include "platform/tween.h"

namespace kr {

KR_REGISTER(ArrowEffect)

void ArrowEffect::Describe(TypeBuilder<ArrowEffect>&) {}

void ArrowEffect::OnStart() {
    const Vec3 s = transform().localScale();
    engine()
        .tweens()
        .Scale(gameObject(), {0.98f, s.y, s.z}, 0.1)
        .SetSpeedBased()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::PingPong);
}

}  // namespace kr
