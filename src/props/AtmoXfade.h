#pragma once
// Darkens sky, sun and fog while the player's van is inside this object's trigger volume (a tunnel) and
// brightens them again when it leaves. Each pass of a fade moves every value a fraction t of the way that
// is left, and t grows from almost nothing to 1 over `fadeTime` seconds of game time, so the change
// starts unnoticed and speeds up. Starting one fade ends the other at its next pass.
#include <memory>

#include "platform/engine.h"
#include "platform/render.h"

namespace kr {

class AtmoXfade : public Component {
    KR_COMPONENT(AtmoXfade)
public:
    enum class FadeState { FadeDark = 0, FadeBright = 1 };

    std::shared_ptr<Material> skyMat;  // its "_Tint" is faded; none: the sky is left alone
    Color skyBright{0.5f, 0.5f, 0.5f, 1};
    Color skyDark = Color::Black();
    Ref<Light> dirLight;  // the sun; none: light colour and intensity are left alone
    Color lightBright{0.5f, 0.5f, 0.5f, 1};
    Color lightDark = Color::Black();
    float minLightIntensity = 0.2f;
    float maxLightIntensity = 0.85f;
    float curIntensity = 0;  // the sun's intensity before the latest pass
    bool useRenderFog = true;
    Color fogBright{0.5f, 0.5f, 0.5f, 1};
    Color fogDark = Color::Black();
    float minFog = 0.004f;
    float maxFog = 0.02f;
    FadeState fadeState = FadeState::FadeBright;
    float fadeTime = 80;  // seconds of game time until a fade reaches its end values

    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The fades; each ends at the first pass that finds the other state set or its end reached.
    Routine FadeDark();
    Routine FadeBright();

private:
    struct Targets {
        Color sky, light, fog;
        float intensity, fogDensity;
    };
    static bool IsPlayer(const Collider& collider);
    void Begin(FadeState state);
    void Pass(const Targets& to, float t);
};

}  // namespace kr
