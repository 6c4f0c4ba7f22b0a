#pragma once
// The settings panel's Ghost switch: on shows the ghost of the best run, off hides it. The choice is
// kept in the store as "GhostHidden" (1 hidden; never written reads as shown).
#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

class GhostSwitch : public Component {
    KR_COMPONENT(GhostSwitch)
public:
    Ref<Toggle> toggle;

    // Shows the stored choice on the switch, without running its handler.
    void OnEnable() override;
    // The switch's handler.
    void SetGhostShown(bool shown);
};

}  // namespace kr
