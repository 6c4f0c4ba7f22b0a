#include "props/AtmoXfade.h"

#include "platform/physics.h"

namespace kr {

KR_REGISTER(AtmoXfade)

void AtmoXfade::Describe(TypeBuilder<AtmoXfade>& t) {
    RegisterEnum<FadeState>("FadeState", {{"FadeDark", 0}, {"FadeBright", 1}});
    t.Field("skyBright", &AtmoXfade::skyBright)
        .Field("skyDark", &AtmoXfade::skyDark)
        .Field("dirLight", &AtmoXfade::dirLight)
        .Field("lightBright", &AtmoXfade::lightBright)
        .Field("lightDark", &AtmoXfade::lightDark)
        .Field("minLightIntensity", &AtmoXfade::minLightIntensity)
        .Field("maxLightIntensity", &AtmoXfade::maxLightIntensity)
        .Field("curIntensity", &AtmoXfade::curIntensity)
        .Field("useRenderFog", &AtmoXfade::useRenderFog)
        .Field("fogBright", &AtmoXfade::fogBright)
        .Field("fogDark", &AtmoXfade::fogDark)
        .Field("minFog", &AtmoXfade::minFog)
        .Field("maxFog", &AtmoXfade::maxFog)
        .Field("fadeState", &AtmoXfade::fadeState)
        .Field("fadeTime", &AtmoXfade::fadeTime);
}

// The bright end of sky, sun colour and fog; intensity and fog density keep what the scene gave them.
void AtmoXfade::OnStart() {
    if (skyMat) skyMat->SetColor("_Tint", skyBright);
    if (Light* light = dirLight.get()) light->color = lightBright;
    RenderSettings& render = engine().renderSettings();
    render.fog = useRenderFog;
    if (useRenderFog) render.fogColor = fogBright;
    curIntensity = maxLightIntensity;
}

void AtmoXfade::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other)) Begin(FadeState::FadeDark);
}

void AtmoXfade::OnTriggerExit(Collider& other) {
    if (IsPlayer(other)) Begin(FadeState::FadeBright);
}

// Only the van carries the "Player" physics material; traffic and colliders without one pass unnoticed.
bool AtmoXfade::IsPlayer(const Collider& collider) { return collider.material == "Player"; }

void AtmoXfade::Begin(FadeState state) {
    fadeState = state;
    StartRoutine(state == FadeState::FadeDark ? FadeDark() : FadeBright());
}

Routine AtmoXfade::FadeDark() {
    const Targets dark{skyDark, lightDark, fogDark, minLightIntensity, maxFog};
    float t = 0.00001f;
    while (fadeState == FadeState::FadeDark && curIntensity > minLightIntensity) {
        Pass(dark, t);
        co_await NextFrame();
        t += static_cast<float>(engine().time().deltaTime) / fadeTime;
    }
}

Routine AtmoXfade::FadeBright() {
    const Targets bright{skyBright, lightBright, fogBright, maxLightIntensity, minFog};
    float t = 0.00001f;
    while (fadeState == FadeState::FadeBright && curIntensity < maxLightIntensity) {
        Pass(bright, t);
        co_await NextFrame();
        t += static_cast<float>(engine().time().deltaTime) / fadeTime;
    }
}

// One step a fraction t of the way from the present values towards `to`. The stop test of the fades
// reads curIntensity, which keeps the intensity from before this step.
void AtmoXfade::Pass(const Targets& to, float t) {
    if (skyMat) skyMat->SetColor("_Tint", LerpColor(skyMat->GetColor("_Tint"), to.sky, t));
    if (Light* light = dirLight.get()) {
        light->color = LerpColor(light->color, to.light, t);
        curIntensity = light->intensity;
        light->intensity = SmoothStep(curIntensity, to.intensity, t);
    }
    if (useRenderFog) {
        RenderSettings& render = engine().renderSettings();
        render.fogColor = LerpColor(render.fogColor, to.fog, t);
        render.fogDensity = SmoothStep(render.fogDensity, to.fogDensity, t);
    }
}

}  // namespace kr
