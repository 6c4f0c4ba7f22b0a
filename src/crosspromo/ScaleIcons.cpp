#include "crosspromo/ScaleIcons.h"

#include "platform/render.h"

namespace kr {

KR_REGISTER(ScaleIcons)

void ScaleIcons::Describe(TypeBuilder<ScaleIcons>&) {}

// Without a main camera there is nothing to follow; the object keeps its scale and place.
void ScaleIcons::OnEnable() {
    Camera* camera = Camera::Main(engine());
    if (!camera) return;
    const float size = camera->orthographicSize;
    transform().SetLocalScale({size * kScalePerSize, size * kScalePerSize, 1});
    Vec3 position = transform().position();
    position.x = camera->ScreenToWorldPoint({0, 0, 0}).x;
    transform().SetPosition(position);
}

}  // namespace kr
