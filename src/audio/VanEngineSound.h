#pragma once
// The van's engine and tyres, heard all through a level: a looping engine whose pitch follows the revs
// (three gears up to the top speed) and whose volume follows the throttle, and a tyre squeal that swells
// when the van corners or brakes hard enough to make its tyres slide. Both are sound effects (the sound
// slider, the Sound switch and the listener pause apply). Sits on the van, beside its VehicleController
// and Rigidbody; either missing leaves the engine idling.
#include "platform/audio.h"
#include "platform/engine.h"

namespace kr {

class VanEngineSound : public Component {
    KR_COMPONENT(VanEngineSound)
public:
    Ref<AudioSource> EngineLoop;
    Ref<AudioSource> TyreSqueal;
    float idlePitch = 0.8f;     // the engine loop's rate at idle...
    float redlinePitch = 2.2f;  // ...and at the top of a gear
    float idleVolume = 0.2f;    // closed throttle...
    float fullVolume = 0.5f;    // ...and full
    float squealFrom =
        4.5f;              // m/s² of sideways acceleration (or m/s of sideways slide) where the tyres start
    float squealFull = 7;  // and where they are at their loudest

    void OnStart() override;
    void OnUpdate() override;

    // The engine's revs, 0 (idle) .. 1 (top of the gear), at a road speed in km/h (either sign).
    static float Revs(float speedKmh);
    // The squeal's loudness 0..1 for a sideways acceleration (m/s²), a sideways slide (m/s) and a hard
    // brake at a speed (km/h).
    float SquealLevel(float sideways, float slide, float brake, float speedKmh) const;

private:
    float pitch_ = 0, volume_ = 0, squeal_ = 0;
};

}  // namespace kr
