#pragma once
// A gentle pulse: the object's width eases to 98% and back, for ever. The tween is handed to the tweening
// library on the first frame and runs on its own until the object goes.
#include "platform/engine.h"

namespace kr {

class ArrowEffect : public Component {
    KR_COMPONENT(ArrowEffect)
public:
    void OnStart() override;
};

}  // namespace kr
