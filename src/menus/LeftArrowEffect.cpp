#include "menus/LeftArrowEffect.h"

#include "platform/tween.h"

namespace kr {

KR_REGISTER(LeftArrowEffect)

void LeftArrowEffect::Describe(TypeBuilder<LeftArrowEffect>&) {}

// The target lies at depth 0 whatever the object's own depth: the arrows stand on the z = 0 plane.
void LeftArrowEffect::OnStart() {
    const Vec3 p = transform().position();
    engine()
        .tweens()
        .Move(gameObject(), {p.x + 0.2f, p.y, 0}, 0.5)
        .SetEase(Ease::OutSine)
        .SetLoops(-1, LoopType::PingPong);
}

}  // namespace kr
