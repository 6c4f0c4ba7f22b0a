#include "props/GlowMaterial.h"

namespace kr {

KR_REGISTER(GlowMaterial)

void GlowMaterial::Describe(TypeBuilder<GlowMaterial>& t) {
    t.Field("firstDelay", &GlowMaterial::firstDelay)
        .Field("secondDelay", &GlowMaterial::secondDelay)
        .Field("skin", &GlowMaterial::skin);
}

void GlowMaterial::OnStart() {
    skin = gameObject().GetComponent<MeshRenderer>();
    StartRoutine(Glow());
}

// One blink; it starts the next one and ends, so hiding the object ends the chain for good.
Routine GlowMaterial::Glow() {
    SetEmission(true);
    co_await WaitSeconds(firstDelay);
    SetEmission(false);
    co_await WaitSeconds(secondDelay);
    StartRoutine(Glow());
}

// On the renderer's own material, so other objects sharing the material do not blink along.
void GlowMaterial::SetEmission(bool on) {
    MeshRenderer* renderer = skin.get();
    if (!renderer) return;
    if (on)
        renderer->material().EnableKeyword("_EMISSION");
    else
        renderer->material().DisableKeyword("_EMISSION");
}

}  // namespace kr
