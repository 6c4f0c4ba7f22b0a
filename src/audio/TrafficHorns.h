#pragma once
// The horns of the traffic: when a car that the van holds up honks, its horn sounds as loud as it is near
// the camera (silent beyond `reach`). A sound effect. Sits on any object; reads the scene's
// TrafficManager.
#include "platform/audio.h"
#include "platform/engine.h"

namespace kr {

class TrafficHorns : public Component {
    KR_COMPONENT(TrafficHorns)
public:
    Ref<AudioSource> Horn;
    float reach = 60;  // metres

    void OnStart() override;
    void OnUpdate() override;

    // The horn's volume for a car this far (metres) from the listener.
    float VolumeAt(float distance) const;

private:
    uint64_t heard_ = 0;
};

}  // namespace kr
