#include "props/PointerFacing.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"

namespace kr {

KR_REGISTER(PointerFacing)

void PointerFacing::Describe(TypeBuilder<PointerFacing>& t) {
    t.Field("pitch", &PointerFacing::pitch).Field("maxRoll", &PointerFacing::maxRoll);
}

float PointerFacing::RollTowards(Vec3 camera) const {
    if (std::fabs(camera.x) < 1e-4f && std::fabs(camera.y) < 1e-4f) return 0;
    const float degrees = -std::atan2(camera.x, camera.y) * 180 / 3.14159265f;
    return std::clamp(degrees, -maxRoll, maxRoll);
}

void PointerFacing::OnLateUpdate() {
    const Camera* camera = Camera::Main(engine());
    const GameObject* pointer = gameObject().parent();
    if (!camera || !pointer) return;
    const Vec3 local = pointer->transform().InverseTransformPoint(camera->transform().position());
    transform().SetLocalEulerAngles({pitch, 0, RollTowards(local)});
}

}  // namespace kr
