/*
 * Ties the toggle to the store both ways: OnEnable reads the flag afresh at each opening, and
 * SetGhostShown writes it inverted, since the key records hiding.
 */
#include "ghost/GhostSwitch.h"

#include "platform/store.h"

namespace kr {

KR_REGISTER(GhostSwitch)

void GhostSwitch::Describe(TypeBuilder<GhostSwitch>& t) {
    t.Field("toggle", &GhostSwitch::toggle).Method("SetGhostShown", &GhostSwitch::SetGhostShown);
}

void GhostSwitch::OnEnable() {
    if (Toggle* t = toggle.get()) t->SetIsOnWithoutNotify(engine().store().GetInt("GhostHidden") != 1);
}

void GhostSwitch::SetGhostShown(bool shown) { engine().store().SetInt("GhostHidden", shown ? 0 : 1); }

}  // namespace kr
