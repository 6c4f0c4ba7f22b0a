#pragma once
// A chime as the van enters a target marker ("ParkingPoint" or "DeliveryPoint") while the level is still
// on, so the player hears the arrival before the dogs move. A sound effect. Sits on the van.
#include "platform/audio.h"
#include "platform/engine.h"

namespace kr {

class MarkerChime : public Component {
    KR_COMPONENT(MarkerChime)
public:
    Ref<AudioSource> Chime;

    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace kr
