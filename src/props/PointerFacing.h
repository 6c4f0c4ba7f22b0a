#pragma once
// Keeps the navigation pointer readable from wherever the camera stands: every late frame (after
// ArrowLookAt aimed the pointer and the camera moved) it lays its object's arrow face-on to the main
// camera, pointing the way the pointer points as the camera sees it: across the view to a side, up the
// screen for a marker ahead, down it for one behind. Never a sliver of its edge. It also scales the
// arrow down when the camera comes close (a wall behind the van pulls the camera in), so the arrow's
// length never covers more than `maxScreenShare` of the screen's height.
#include "platform/engine.h"

namespace kr {

class PointerFacing : public Component {
    KR_COMPONENT(PointerFacing)
public:
    float maxScreenShare = 0.1f;  // of the screen height
    float arrowLength = 3.1f;     // metres: the arrow's longest part (its halo) at scale 1

    void OnLateUpdate() override;
    // The world rotation that lays the arrow face-on to a camera looking along `view` (unit, camera to
    // pointer) with its own `cameraUp`, its nose along `direction` as seen on the screen.
    static Quat FaceOn(Vec3 direction, Vec3 view, Vec3 cameraUp);
    // The arrow's scale at `distance` metres from a camera of vertical field of view `fieldOfView`.
    float ScaleAt(float distance, float fieldOfView) const;
};

}  // namespace kr
