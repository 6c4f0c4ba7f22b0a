#pragma once
// The navigation pointer: every frame it turns its object towards the current target marker,
// "ParkingPoint" while the run state's arrowFollow is set, else "DeliveryPoint". The marker found is
// kept by handle and followed wherever it moves; it is looked up by name again only when the target
// changes or the kept one is gone or hidden, so a marker that appears is followed at once. With no
// active marker the pointer keeps its last direction.
#include "platform/engine.h"

namespace kr {

class ArrowLookAt : public Component {
    KR_COMPONENT(ArrowLookAt)
public:
    void OnUpdate() override;

private:
    GameObject* Target();

    ObjectRef target_;
    bool targetIsParking_ = false;  // which of the two names the kept marker was found by
};

}  // namespace kr
