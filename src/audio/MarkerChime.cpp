/*
 * Joins the chime to the sound effects at start, then plays it when the van enters a trigger with
 * a matching object name, unless the game manager already reports gameover.
 */
#include "audio/MarkerChime.h"

#include "audio/SoundEffects.h"
#include "core/GameManager.h"
#include "platform/physics.h"

namespace kr {

KR_REGISTER(MarkerChime)

void MarkerChime::Describe(TypeBuilder<MarkerChime>& t) { t.Field("Chime", &MarkerChime::Chime); }

void MarkerChime::OnStart() { JoinSoundEffects(Chime.get()); }

void MarkerChime::OnTriggerEnter(Collider& other) {
    const std::string& name = other.gameObject().name();
    if (name != "ParkingPoint" && name != "DeliveryPoint") return;
    if (GameManager::Instance().gameover) return;
    if (AudioSource* chime = Chime.get()) chime->Play();
}

}  // namespace kr
