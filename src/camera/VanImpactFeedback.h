#pragma once
// What a hit feels like: a thump as loud as the impact is hard (the van's change of speed), a rumble of the
// game controller (under the Vibration switch) and a short shake of the chase camera. Only bodies count: the
// ground and the road under the wheels ("Terrain", tag "road") do not. The van's health is not touched
// (CollisionScript owns it). Sits on the van.
#include "platform/audio.h"
#include "platform/engine.h"

namespace kr {

class VanImpactFeedback : public Component {
    KR_COMPONENT(VanImpactFeedback)
public:
    Ref<AudioSource> Thump;
    float softestHit = 1.5f;  // m/s of closing speed below which a touch makes no sound
    float hardestHit = 12;    // m/s at which the thump, the rumble and the shake are full

    void OnStart() override;
    void OnUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    // How hard a hit at this closing speed (m/s) is felt, 0 (not at all) .. 1.
    float Strength(float closingSpeed) const;

private:
    Vec3 lastVelocity_;  // the van's, at the last frame
};

}  // namespace kr
