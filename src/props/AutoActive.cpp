/*
 * Enabling starts a routine that waits, then applies whatever status and target the fields hold by
 * then.
 */
#include "props/AutoActive.h"

namespace kr {

KR_REGISTER(AutoActive)

void AutoActive::Describe(TypeBuilder<AutoActive>& t) {
    RegisterEnum<Status>("Status", {{"Active", 0}, {"DeActive", 1}});
    t.Field("activeStatus", &AutoActive::activeStatus)
        .Field("TargetObj", &AutoActive::TargetObj)
        .Field("Delay", &AutoActive::Delay);
}

void AutoActive::OnEnable() { StartRoutine(OnStatusUpdate()); }

Routine AutoActive::OnStatusUpdate() {
    co_await WaitSeconds(Delay);
    // Resolved after the wait: a target destroyed meanwhile gives null and is skipped.
    if (GameObject* target = TargetObj.get()) target->SetActive(activeStatus == Status::Active);
}

}  // namespace kr
