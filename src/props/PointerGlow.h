#pragma once
// The navigation pointer's look: its body glows in the colour of the marker it points at (blue for
// "ParkingPoint" while the run state's arrowFollow is set, else gold for "DeliveryPoint"), its halo in
// the same colour, both breathing gently so the pointer reads against bright and dark streets alike. The
// direction is ArrowLookAt's business; this only colours.
#include "platform/engine.h"
#include "platform/render.h"

namespace kr {

class PointerGlow : public Component {
    KR_COMPONENT(PointerGlow)
public:
    Color parkingColour{0.2f, 0.55f, 1, 1};
    Color deliveryColour{1, 0.78f, 0.15f, 1};
    float pulseSeconds = 1.6f;  // one breath of the glow
    Ref<MeshRenderer> body;     // the arrow itself: lit by its own glow
    Ref<MeshRenderer> halo;     // a translucent shell around it
    float haloAlpha = 0.28f;

    void OnUpdate() override;
    // The colour of the marker the pointer aims at now.
    Color MarkerColour() const;
};

}  // namespace kr
