#pragma once
// Shows or hides another object `Delay` seconds of game time after this component is enabled. Each
// enabling starts a wait of its own, and each wait applies the change when it ends.
#include "platform/engine.h"

namespace kr {

class AutoActive : public Component {
    KR_COMPONENT(AutoActive)
public:
    enum class Status { Active = 0, DeActive = 1 };

    Status activeStatus = Status::Active;  // Active shows TargetObj, DeActive hides it
    ObjectRef TargetObj;
    float Delay = 0;  // seconds of game time

    void OnEnable() override;
    Routine OnStatusUpdate();
};

}  // namespace kr
