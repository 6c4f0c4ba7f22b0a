#include "menus/ScrollScript.h"

namespace kr {

KR_REGISTER(ScrollScript)

void ScrollScript::Describe(TypeBuilder<ScrollScript>& t) {
    t.Field("speed", &ScrollScript::speed).Field("direction", &ScrollScript::direction);
}

// Scaled by the frame's game time, so the pace is the same at any frame rate.
void ScrollScript::OnUpdate() {
    const float dt = static_cast<float>(engine().time().deltaTime);
    transform().TranslateLocal(Vec3{speed.x * direction.x, speed.y * direction.y, 0} * dt);
}

}  // namespace kr
