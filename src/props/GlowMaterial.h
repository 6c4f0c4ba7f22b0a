#pragma once
// A blinking glow: the emission of the object's mesh is on for `firstDelay` seconds, off for
// `secondDelay` seconds, and so on until the object is hidden (the blink does not come back after).
#include "platform/engine.h"
#include "platform/render.h"

namespace kr {

class GlowMaterial : public Component {
    KR_COMPONENT(GlowMaterial)
public:
    float firstDelay = 1;   // seconds lit
    float secondDelay = 1;  // seconds dark
    Ref<MeshRenderer> skin;

    void OnStart() override;
    Routine Glow();

private:
    void SetEmission(bool on);
};

}  // namespace kr
