/*
 * Turns a collision into sound, rumble and camera shake, all scaled by one strength from 0 to 1.
 * OnUpdate keeps the body's velocity from frame to frame, and OnCollisionEnter measures the hit
 * against it.
 */
#include "camera/VanImpactFeedback.h"

#include <algorithm>

#include "audio/SoundEffects.h"
#include "camera/ChaseCamera.h"
#include "platform/device.h"
#include "platform/physics.h"
#include "platform/store.h"

namespace kr {

KR_REGISTER(VanImpactFeedback)

void VanImpactFeedback::Describe(TypeBuilder<VanImpactFeedback>& t) {
    t.Field("Thump", &VanImpactFeedback::Thump)
        .Field("softestHit", &VanImpactFeedback::softestHit)
        .Field("hardestHit", &VanImpactFeedback::hardestHit);
}

namespace {
constexpr float kQuietestThump = 0.25f;
constexpr float kLightestShake = 0.04f, kHardestShake = 0.3f;  // metres
constexpr float kRumbleSeconds = 0.25f;
}  // namespace

void VanImpactFeedback::OnStart() { JoinSoundEffects(Thump.get()); }

void VanImpactFeedback::OnUpdate() {
    if (const auto* body = gameObject().GetComponent<Rigidbody>()) lastVelocity_ = body->velocity();
}

// With the defaults 6.75 m/s gives (6.75 - 1.5) / 10.5 = 0.5. The floor of 0.1 keeps the divisor
// positive when the two limits meet or cross, and the negated test also turns NaN into 0.
float VanImpactFeedback::Strength(float closingSpeed) const {
    if (!(closingSpeed >= softestHit)) return 0;
    return std::clamp((closingSpeed - softestHit) / std::max(hardestHit - softestHit, 0.1f), 0.0f, 1.0f);
}

void VanImpactFeedback::OnCollisionEnter(const Collision& collision) {
    const GameObject* other = collision.other;
    if (!other || other->name() == "Terrain" || other->tag() == "road") return;
    // The notice comes after the step that stopped the van, so the van's change of velocity since the
    // last frame tells how hard the hit was: the impulse per kilogram of van.
    const auto* body = gameObject().GetComponent<Rigidbody>();
    const float change = body ? (lastVelocity_ - body->velocity()).Length() : 0.0f;
    // Without a Rigidbody the change is 0 and the reported relative speed decides alone.
    const float closing = std::max(change, collision.relativeVelocity.Length());
    if (closing < softestHit) return;
    // A hit exactly at `softestHit` has strength 0 yet is still felt, at the lowest levels. At 0.5
    // the volume is 0.625, the rumble 0.65 and the shake 0.17 m.
    const float strength = Strength(closing);
    if (AudioSource* thump = Thump.get()) {
        thump->volume = kQuietestThump + (1 - kQuietestThump) * strength;
        thump->Play();
    }
    if (engine().store().GetInt("Vibration") == 1)
        engine().device().Rumble(0.3f + 0.7f * strength, kRumbleSeconds);
    if (auto* camera = engine().FindComponent<ChaseCamera>())
        camera->Shake(kLightestShake + (kHardestShake - kLightestShake) * strength);
}

}  // namespace kr
