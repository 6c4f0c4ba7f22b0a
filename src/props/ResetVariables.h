#pragma once
// Clears the per-level run state when its scene loads (on creation, before any component's first frame),
// so every load of the gameplay scene, a replay included, starts clean. The rate-us count and the marker
// animation flags are left alone: they live for the whole run of the app.
#include "platform/engine.h"

namespace kr {

class ResetVariables : public Component {
    KR_COMPONENT(ResetVariables)
public:
    void OnCreate() override;
};

}  // namespace kr
