#pragma once
// Keeps the navigation pointer's broad face towards the camera: every late frame (after ArrowLookAt
// aimed the pointer and the camera moved) its object rolls about the pointer's forward axis so its top
// turns to the main camera, up to `maxRoll` degrees, and tips nose-down by `pitch` degrees. An arrow
// pointing across the screen then shows its face, not a sliver of its edge.
#include "platform/engine.h"

namespace kr {

class PointerFacing : public Component {
    KR_COMPONENT(PointerFacing)
public:
    float pitch = 18;    // degrees, nose down
    float maxRoll = 75;  // degrees either way

    void OnLateUpdate() override;
    // The roll (degrees about the forward axis) that turns the top towards `camera`, given in the
    // pointer's own frame.
    float RollTowards(Vec3 camera) const;
};

}  // namespace kr
