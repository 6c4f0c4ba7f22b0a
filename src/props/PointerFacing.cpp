#include "props/PointerFacing.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"

namespace kr {

KR_REGISTER(PointerFacing)

void PointerFacing::Describe(TypeBuilder<PointerFacing>& t) {
    t.Field("maxScreenShare", &PointerFacing::maxScreenShare)
        .Field("arrowLength", &PointerFacing::arrowLength);
}

namespace {
// Below this share of its length left on the screen, the direction is read as straight ahead or behind.
constexpr float kEndOn = 0.35f;
}  // namespace

Quat PointerFacing::FaceOn(Vec3 direction, Vec3 view, Vec3 cameraUp) {
    Vec3 onScreen = direction - view * Dot(direction, view);
    const float across = onScreen.Length();
    if (across < kEndOn) {
        // Nearly along the line of sight: a marker ahead points up the screen, one behind points down.
        Vec3 up = cameraUp - view * Dot(cameraUp, view);
        up = up.Length() > 1e-4f ? up.Normalized() : Vec3{0, 1, 0};
        onScreen = onScreen + up * ((Dot(direction, view) >= 0 ? 1.0f : -1.0f) * (kEndOn - across));
    }
    return Quat::LookRotation(onScreen.Normalized(), view * -1.0f);
}

float PointerFacing::ScaleAt(float distance, float fieldOfView) const {
    const float screenMetres = 2 * distance * std::tan(fieldOfView * 3.14159265f / 360);
    return std::clamp(maxScreenShare * screenMetres / std::fmax(arrowLength, 0.01f), 0.0f, 1.0f);
}

void PointerFacing::OnLateUpdate() {
    const Camera* camera = Camera::Main(engine());
    const GameObject* pointer = gameObject().parent();
    if (!camera || !pointer) return;
    const Vec3 toPointer = transform().position() - camera->transform().position();
    const float distance = toPointer.Length();
    if (distance < 1e-3f) return;
    const Quat world = FaceOn(pointer->transform().forward(), toPointer / distance, camera->transform().up());
    transform().SetLocalRotation(pointer->transform().rotation().Inverse() * world);
    const float scale = ScaleAt(distance, camera->fieldOfView);
    transform().SetLocalScale({scale, scale, scale});
}

}  // namespace kr
