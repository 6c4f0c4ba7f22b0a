#include "props/PointerGlow.h"

#include <cmath>

#include "core/GameManager.h"

namespace kr {

KR_REGISTER(PointerGlow)

void PointerGlow::Describe(TypeBuilder<PointerGlow>& t) {
    t.Field("parkingColour", &PointerGlow::parkingColour)
        .Field("deliveryColour", &PointerGlow::deliveryColour)
        .Field("pulseSeconds", &PointerGlow::pulseSeconds)
        .Field("haloAlpha", &PointerGlow::haloAlpha);
}

Color PointerGlow::MarkerColour() const {
    return GameManager::Instance().arrowFollow ? parkingColour : deliveryColour;
}

void PointerGlow::OnUpdate() {
    const Color colour = MarkerColour();
    // 0..1 and back once per pulse, in game time, so the breath stops with the game.
    const double period = std::fmax(pulseSeconds, 0.1f);
    const float breath =
        0.5f + 0.5f * static_cast<float>(std::sin(engine().time().time * 6.2831853 / period));
    if (MeshRenderer* b = body.get()) {
        Material& m = b->material();
        m.color = colour;
        m.EnableKeyword("_EMISSION");
        // Lifted towards white at the top of the breath: a glow, not a flat sticker.
        m.SetColor("_EmissionColor", {Lerp(colour.r, 1, 0.35f * breath), Lerp(colour.g, 1, 0.35f * breath),
                                      Lerp(colour.b, 1, 0.35f * breath), 1});
    }
    if (MeshRenderer* h = halo.get())
        h->material().color = {colour.r, colour.g, colour.b, haloAlpha * (0.7f + 0.3f * breath)};
}

}  // namespace kr
