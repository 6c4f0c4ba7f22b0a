#include "props/ArrowLookAt.h"

#include "core/GameManager.h"

namespace kr {

KR_REGISTER(ArrowLookAt)

void ArrowLookAt::Describe(TypeBuilder<ArrowLookAt>&) {}

void ArrowLookAt::OnUpdate() {
    GameObject* target = Target();
    if (!target) return;
    transform().LookAt(target->transform().position(), {0, 1, 0});
}

// A name search walks every object of the city: done only when the kept marker will not do.
GameObject* ArrowLookAt::Target() {
    const bool parking = GameManager::Instance().arrowFollow;
    GameObject* kept = target_.get();
    if (kept && parking == targetIsParking_ && kept->activeInHierarchy()) return kept;
    targetIsParking_ = parking;
    target_ = engine().FindByName(parking ? "ParkingPoint" : "DeliveryPoint");
    return target_.get();
}

}  // namespace kr
