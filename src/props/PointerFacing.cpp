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
    const float across = std::sqrt(camera.x * camera.x + camera.y * camera.y);
    const float distance = camera.Length();
    if (across < 1e-4f || distance < 1e-4f) return 0;
    // Top and bottom look alike, so the face nearer the camera turns to it: never more than a quarter.
    const float degrees = -std::atan2(camera.x, std::fabs(camera.y)) * 180 / 3.14159265f;
    // Seen along its own axis the arrow shows its tail whatever its roll: no roll there, full roll once
    // the camera stands well off the axis, so the pointer never flips as the camera passes behind it.
    const float t = std::clamp((across / distance - 0.15f) / 0.35f, 0.0f, 1.0f);
    return std::clamp(degrees, -maxRoll, maxRoll) * t * t * (3 - 2 * t);
}

void PointerFacing::OnLateUpdate() {
    const Camera* camera = Camera::Main(engine());
    const GameObject* pointer = gameObject().parent();
    if (!camera || !pointer) return;
    const Vec3 local = pointer->transform().InverseTransformPoint(camera->transform().position());
    transform().SetLocalEulerAngles({pitch, 0, RollTowards(local)});
}

}  // namespace kr
