#pragma once
// A nudge: the object moves 0.2 units to the right and comes back, for ever. The tween is handed to the
// tweening library on the first frame and runs on its own until the object goes.
#include "platform/engine.h"

namespace kr {

class LeftArrowEffect : public Component {
    KR_COMPONENT(LeftArrowEffect)
public:
    void OnStart() override;
};

}  // namespace kr
