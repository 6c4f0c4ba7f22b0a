#pragma once
// The navigation pointer: every frame it turns its object towards the current target marker,
// "ParkingPoint" while the run state's arrowFollow is set, else "DeliveryPoint". The marker is looked up
// anew each frame, so a marker that moves or appears is followed at once; with no active marker the
// pointer keeps its last direction.
#include "platform/engine.h"

namespace kr {

class ArrowLookAt : public Component {
    KR_COMPONENT(ArrowLookAt)
public:
    void OnUpdate() override;
};

}  // namespace kr
