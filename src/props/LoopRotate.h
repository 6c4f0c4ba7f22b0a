#pragma once
// Spins its object endlessly about the world's vertical axis: a tween of three turns (to -1080 degrees)
// at 150 degrees per second, restarted from its starting rotation each time it ends.
#include "platform/engine.h"

namespace kr {

class LoopRotate : public Component {
    KR_COMPONENT(LoopRotate)
public:
    static constexpr float kTargetY = -1080;  // degrees: three turns
    static constexpr float kDegreesPerSecond = 150;

    void OnStart() override;
};

}  // namespace kr
