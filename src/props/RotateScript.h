#pragma once
// Turns its object about its own z axis at 180 degrees per second of game time.
#include "platform/engine.h"

namespace kr {

class RotateScript : public Component {
    KR_COMPONENT(RotateScript)
public:
    void OnUpdate() override;
};

}  // namespace kr
