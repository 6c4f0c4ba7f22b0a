/*
 * Turns a collision's closing speed into one 0 to 1 strength, which then scales a thump's volume,
 * a device rumble and a camera shake together.
 */
#include "audio/VanImpactFeedback.h"

#include <algorithm>

#include "audio/SoundEffects.h"
#include "gameplay/ChaseCamera.h"
#include "platform/device.h"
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

float VanImpactFeedback::Strength(float closingSpeed) const {
    if (!(closingSpeed >= softestHit)) return 0;
    // The 0.1 floor keeps the divisor positive when the two limits are equal or reversed. With
    // limits 2 and 10, a speed of 6 gives 0.5.
    return std::clamp((closingSpeed - softestHit) / std::max(hardestHit - softestHit, 0.1f), 0.0f, 1.0f);
}

void VanImpactFeedback::OnCollisionEnter(const Collision& collision) {
    const GameObject* other = collision.other;
    if (!other || other->name() == "Terrain" || other->tag() == "road") return;
    const float closing = collision.relativeVelocity.Length();
    // Strength() also returns 0 below the limit, but the effects have nonzero minimums, so without
    // this exit every light touch would still thump and shake.
    if (closing < softestHit) return;
    const float strength = Strength(closing);
    if (AudioSource* thump = Thump.get()) {
        // Strength 0.5 gives volume 0.625.
        thump->volume = kQuietestThump + (1 - kQuietestThump) * strength;
        thump->Play();
    }
    // The setting is read on each hit, so a change applies from the next one.
    if (engine().store().GetInt("Vibration") == 1) engine().device().Rumble(0.3f + 0.7f * strength, kRumbleSeconds);
    if (auto* camera = engine().FindComponent<ChaseCamera>())
        camera->Shake(kLightestShake + (kHardestShake - kLightestShake) * strength);
}

}  // namespace kr
