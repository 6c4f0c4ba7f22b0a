#pragma once
// The van's rear doors swing open while dogs get in or out at a stop (the van held, a dog group on
// show) and close again when it ends. Each door hangs on a hinge object at a rear corner; the hinge is
// turned about the vertical, the left one by +openDegrees, the right one by -openDegrees.
#include "platform/engine.h"

namespace kr {

class RearDoors : public Component {
    KR_COMPONENT(RearDoors)
public:
    ObjectRef leftHinge, rightHinge;
    float openDegrees = 105;
    float swingSeconds = 0.45f;  // game seconds from shut to open
    float opening = 0;           // 0 shut, 1 open

    void OnUpdate() override;
};

}  // namespace kr
