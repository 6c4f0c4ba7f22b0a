#include "menus/ButtonEffect.h"

#include "platform/tween.h"

namespace kr {

KR_REGISTER(ButtonEffect)

void ButtonEffect::Describe(TypeBuilder<ButtonEffect>&) {}

// Turned to +5° first, so the swing to −5° is centred on the button's rest angle.
void ButtonEffect::OnStart() {
    transform().RotateLocal({0, 0, 5});
    const Vec3 e = transform().eulerAngles();
    engine()
        .tweens()
        .Rotate(gameObject(), {e.x, e.y, -5}, 45)
        .SetSpeedBased()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::PingPong);
}

}  // namespace kr
