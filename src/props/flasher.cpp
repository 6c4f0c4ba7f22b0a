/*
 * Derives one blend factor from game time each frame and applies it to the parts found on the
 * object, whose pointers are kept between frames.
 */
#include "props/flasher.h"

namespace kr {

KR_REGISTER(flasher)

void flasher::Describe(TypeBuilder<flasher>& t) {
    t.Field("speed", &flasher::speed).Field("col1", &flasher::col1).Field("col2", &flasher::col2);
}

const flasher::Parts& flasher::parts() {
    const GameObject& self = gameObject();
    if (parts_.components == self.components().size()) return parts_;
    parts_ = {self.components().size(),          self.GetComponent<SpriteRenderer>(),
              self.GetComponent<MeshRenderer>(), self.GetComponent<Light>(),
              self.GetComponent<CanvasGroup>(),  self.GetComponent<Text>()};
    return parts_;
}

void flasher::OnUpdate() {
    // At speed 0.5 and time 3 s this is PingPong(1.5, 1) = 0.5, halfway on the way back.
    const float s = PingPong(static_cast<float>(engine().time().time) * speed, 1);
    const Parts& p = parts();
    // Written to the shared material, so other sprites using it change colour too.
    if (p.sprite && p.sprite->sharedMaterial) p.sprite->sharedMaterial->color = LerpColor(col1, col2, s);
    if (p.mesh) p.mesh->material().color = LerpColor(kMeshFrom, kMeshTo, s);
    if (p.light) p.light->color = LerpColor(col1, col2, s);
    if (p.group) p.group->alpha = 0.4f + 0.6f * s;
    if (p.text) p.text->color = LerpColor(col1, col2, s);
}

}  // namespace kr
