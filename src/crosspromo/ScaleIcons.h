#pragma once
// Sizes an icon object with the main camera's orthographic size and pins it to the left screen edge, each
// time the object becomes active.
#include "platform/engine.h"

namespace kr {

class ScaleIcons : public Component {
    KR_COMPONENT(ScaleIcons)
public:
    static constexpr float kScalePerSize = 180;

    void OnEnable() override;
};

}  // namespace kr
