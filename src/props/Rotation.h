#pragma once
// Tilts its object by 5 degrees about its own z axis once, on its first frame.
#include "platform/engine.h"

namespace kr {

class Rotation : public Component {
    KR_COMPONENT(Rotation)
public:
    void OnStart() override;
};

}  // namespace kr
