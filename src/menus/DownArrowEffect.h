#pragma once
// A bob: the object dips 0.2 units and comes back, for ever. The tween is handed to the tweening library on
// the first frame and runs on its own until the object goes.
#include "platform/engine.h"

namespace kr {

class DownArrowEffect : public Component {
    KR_COMPONENT(DownArrowEffect)
public:
    void OnStart() override;
};

}  // namespace kr
