#pragma once
// Moves its object steadily along its own axes: speed × direction units per second.
#include "platform/engine.h"

namespace kr {

class ScrollScript : public Component {
    KR_COMPONENT(ScrollScript)
public:
    Vec2 speed{3, 0};
    Vec2 direction{-1, 0};

    void OnUpdate() override;
};

}  // namespace kr
