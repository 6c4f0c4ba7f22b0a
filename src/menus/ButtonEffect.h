#pragma once
// A wobble: the object rocks between +5° and −5° about z, for ever. The tween is handed to the tweening
// library on the first frame and runs on its own until the object goes.
#include "platform/engine.h"

namespace kr {

class ButtonEffect : public Component {
    KR_COMPONENT(ButtonEffect)
public:
    void OnStart() override;
};

}  // namespace kr
