#include "props/ArrowLookAt.h"

#include "core/GameManager.h"

namespace kr {

KR_REGISTER(ArrowLookAt)

void ArrowLookAt::Describe(TypeBuilder<ArrowLookAt>&) {}

void ArrowLookAt::OnUpdate() {
    const char* targetName = GameManager::Instance().arrowFollow ? "ParkingPoint" : "DeliveryPoint";
    GameObject* target = engine().FindByName(targetName);
    if (!target) return;
    transform().LookAt(target->transform().position(), {0, 1, 0});
}

}  // namespace kr
