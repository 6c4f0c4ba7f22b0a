#include "props/flasher.h"

#include "platform/render.h"
#include "platform/ui.h"

namespace kr {

KR_REGISTER(flasher)

void flasher::Describe(TypeBuilder<flasher>& t) {
    t.Field("speed", &flasher::speed).Field("col1", &flasher::col1).Field("col2", &flasher::col2);
}

void flasher::OnUpdate() {
    const float s = PingPong(static_cast<float>(engine().time().time) * speed, 1);
    GameObject& self = gameObject();
    if (auto* sprite = self.GetComponent<SpriteRenderer>(); sprite && sprite->sharedMaterial)
        sprite->sharedMaterial->color = LerpColor(col1, col2, s);
    if (auto* mesh = self.GetComponent<MeshRenderer>())
        mesh->material().color = LerpColor(kMeshFrom, kMeshTo, s);
    if (auto* light = self.GetComponent<Light>()) light->color = LerpColor(col1, col2, s);
    if (auto* group = self.GetComponent<CanvasGroup>()) group->alpha = 0.4f + 0.6f * s;
    if (auto* text = self.GetComponent<Text>()) text->color = LerpColor(col1, col2, s);
}

}  // namespace kr
