/*
 * Eases the van's two rear doors open and shut. Each update asks DogGroupAtStop about its own
 * object, so this component must sit beside the van's Rigidbody and DeliveryPointScript.
 */
#include "stops/RearDoors.h"

#include <algorithm>

#include "stops/DogStopView.h"

namespace kr {

KR_REGISTER(RearDoors)

void RearDoors::Describe(TypeBuilder<RearDoors>& t) {
    t.Field("leftHinge", &RearDoors::leftHinge)
        .Field("rightHinge", &RearDoors::rightHinge)
        .Field("openDegrees", &RearDoors::openDegrees)
        .Field("opening", &RearDoors::opening);
}

void RearDoors::OnUpdate() {
    const bool open = DogGroupAtStop(gameObject()) != nullptr;
    const float step = static_cast<float>(engine().time().deltaTime) / std::max(swingSeconds, 0.05f);
    opening = std::clamp(opening + (open ? step : -step), 0.0f, 1.0f);
    // Easing softens both ends: an opening of 0.25 turns a 105 degree door about 16 degrees.
    const float eased = opening * opening * (3 - 2 * opening);
    if (GameObject* l = leftHinge.get()) l->transform().SetLocalEulerAngles({0, openDegrees * eased, 0});
    if (GameObject* r = rightHinge.get()) r->transform().SetLocalEulerAngles({0, -openDegrees * eased, 0});
}

}  // namespace kr
