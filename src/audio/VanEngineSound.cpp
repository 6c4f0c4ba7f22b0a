#include "audio/VanEngineSound.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundEffects.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace kr {

KR_REGISTER(VanEngineSound)

void VanEngineSound::Describe(TypeBuilder<VanEngineSound>& t) {
    t.Field("EngineLoop", &VanEngineSound::EngineLoop)
        .Field("TyreSqueal", &VanEngineSound::TyreSqueal)
        .Field("idlePitch", &VanEngineSound::idlePitch)
        .Field("redlinePitch", &VanEngineSound::redlinePitch);
}

namespace {

// Where each gear ends (km/h); the last runs to the top speed.
constexpr float kGearTops[] = {20, 40, 72};
// Revs at which a higher gear takes over: the engine drops to this share, not to idle.
constexpr float kRevsAfterShift = 0.35f;
// Seconds for the sound to follow a change: revs rise and fall like an engine's, not a switch's.
constexpr float kFollowSeconds = 0.12f;
constexpr float kSquealFollowSeconds = 0.08f;
constexpr float kRadiansPerDegree = 3.14159265f / 180;

float Ease(float current, float target, float seconds, float dt) {
    return target + (current - target) * std::exp(-dt / seconds);
}

void StartLoop(AudioSource* source, float volume) {
    if (!source) return;
    JoinSoundEffects(source);
    source->loop = true;
    source->volume = volume;
    source->Play();
}

}  // namespace

float VanEngineSound::Revs(float speedKmh) {
    const float v = std::fabs(speedKmh);
    float low = 0;
    for (size_t g = 0; g < std::size(kGearTops); ++g) {
        const float top = kGearTops[g];
        if (v <= top || g + 1 == std::size(kGearTops)) {
            const float share = std::clamp((v - low) / (top - low), 0.0f, 1.0f);
            const float floor = g == 0 ? 0.0f : kRevsAfterShift;
            return floor + (1 - floor) * share;
        }
        low = top;
    }
    return 1;
}

float VanEngineSound::SquealLevel(float sideways, float slide, float brake, float speedKmh) const {
    const float span = std::max(squealFull - squealFrom, 0.1f);
    const float corner = std::clamp((std::max(sideways, slide) - squealFrom) / span, 0.0f, 1.0f);
    // Standing on the brake above 30 km/h locks the tyres for a moment.
    const float braking = brake > 0.9f ? std::clamp((std::fabs(speedKmh) - 30) / 20, 0.0f, 1.0f) : 0.0f;
    return std::max(corner, braking);
}

void VanEngineSound::OnStart() {
    pitch_ = idlePitch;
    volume_ = idleVolume;
    StartLoop(EngineLoop.get(), idleVolume);
    StartLoop(TyreSqueal.get(), 0);
}

void VanEngineSound::OnUpdate() {
    const float dt = static_cast<float>(engine().time().deltaTime);
    if (dt <= 0) return;
    const auto* vehicle = gameObject().GetComponent<VehicleController>();
    const auto* body = gameObject().GetComponent<Rigidbody>();
    const bool driving = vehicle && body && !body->isKinematic();
    const float speed = driving ? vehicle->speedKmh() : 0;
    const float throttle = driving && vehicle->inputEnabled() ? std::fabs(vehicle->throttle()) : 0;
    const float revs = Revs(speed);
    // A pressed throttle lifts the note a little as well as the volume: the engine under load.
    pitch_ =
        Ease(pitch_, idlePitch + (redlinePitch - idlePitch) * revs + 0.08f * throttle, kFollowSeconds, dt);
    volume_ = Ease(volume_, idleVolume + (fullVolume - idleVolume) * std::max(throttle, 0.5f * revs),
                   kFollowSeconds, dt);
    float squeal = 0;
    if (driving && vehicle->wheelsOnGround() > 0) {
        const Vec3 velocity = body->velocity();
        const Vec3 right = transform().right();
        const float yawRate = std::fabs(body->angularVelocity().y) * kRadiansPerDegree;
        const float flatSpeed = std::hypot(velocity.x, velocity.z);
        squeal = SquealLevel(flatSpeed * yawRate, std::fabs(Dot(velocity, right)), vehicle->brake(), speed);
    }
    squeal_ = Ease(squeal_, squeal, kSquealFollowSeconds, dt);
    if (AudioSource* source = EngineLoop.get()) {
        source->pitch = pitch_;
        source->volume = volume_;
    }
    if (AudioSource* source = TyreSqueal.get()) {
        source->pitch = 0.9f + 0.2f * squeal_;
        source->volume = 0.8f * squeal_;
    }
}

}  // namespace kr
