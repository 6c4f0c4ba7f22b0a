#include "menus/DownArrowEffect.h"

#include "platform/tween.h"

namespace kr {

KR_REGISTER(DownArrowEffect)

void DownArrowEffect::Describe(TypeBuilder<DownArrowEffect>&) {}

// The target lies at depth 0 whatever the object's own depth: the arrows stand on the z = 0 plane.
void DownArrowEffect::OnStart() {
    const Vec3 p = transform().position();
    engine()
        .tweens()
        .Move(gameObject(), {p.x, p.y - 0.2f, 0}, 0.5)
        .SetEase(Ease::OutSine)
        .SetLoops(-1, LoopType::PingPong);
}

}  // namespace kr
