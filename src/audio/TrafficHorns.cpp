/*
 * Compares the traffic's honk count with the last one heard each frame and, when it differs, plays
 * the horn once at a volume set by the last honk's distance from the camera.
 */
#include "audio/TrafficHorns.h"

#include <algorithm>

#include "audio/SoundEffects.h"
#include "platform/render.h"
#include "platform/traffic.h"

namespace kr {

KR_REGISTER(TrafficHorns)

void TrafficHorns::Describe(TypeBuilder<TrafficHorns>& t) {
    t.Field("Horn", &TrafficHorns::Horn).Field("reach", &TrafficHorns::reach);
}

void TrafficHorns::OnStart() {
    JoinSoundEffects(Horn.get());
    if (const auto* traffic = engine().FindComponent<TrafficManager>()) heard_ = traffic->honks();
}

float TrafficHorns::VolumeAt(float distance) const {
    // With a reach of 60, a honk 30 m away has a share of 0.5 and so a volume of 0.25.
    const float share = std::clamp(1 - distance / std::max(reach, 1.0f), 0.0f, 1.0f);
    return share * share;
}

void TrafficHorns::OnUpdate() {
    const auto* traffic = engine().FindComponent<TrafficManager>();
    if (!traffic || traffic->honks() == heard_) return;
    // Marked as heard before the volume test, so a honk out of earshot is dropped, not played
    // later.
    heard_ = traffic->honks();
    const Camera* camera = Camera::Main(engine());
    const Vec3 ear = camera ? camera->transform().position() : transform().position();
    const float volume = VolumeAt((traffic->lastHonk() - ear).Length());
    AudioSource* horn = Horn.get();
    if (!horn || volume <= 0.02f) return;
    horn->volume = volume;
    horn->Play();
}

}  // namespace kr
