#pragma once
// The driving camera: follows the van ("Police_Van") from about 6 m behind and 3 m above, looking slightly
// down past it, on a critically damped spring so turns feel smooth. When a building (any solid collider
// that is not the van, a traffic car or a dog) stands between the van and the camera, the camera pulls in
// in front of it at once rather than looking through the wall. Follows game time: at time scale 0 it
// stands still.
#include <string>

#include "platform/engine.h"

namespace kr {

class ChaseCamera : public Component {
    KR_COMPONENT(ChaseCamera)
public:
    std::string targetName = "Police_Van";
    float distance = 6;      // metres behind the van
    float height = 3;        // metres above it
    float lookHeight = 1.2f;  // the point looked at: this high above the van...
    float lookAhead = 2;      // ...and this far in front of it
    float smoothTime = 0.25f;  // seconds for the spring to take up most of a change
    float wallMargin = 0.35f;  // metres kept from a wall the camera pulls in front of
    float snapDistance = 40;   // a van this far from where the camera wants to be (a teleport) is jumped to

    void OnStart() override;
    void OnLateUpdate() override;

    // Where the camera wants to be for a van at `position` heading along `forward` (only its horizontal
    // part counts, so pitching over a kerb does not shake the view).
    Vec3 DesiredPosition(Vec3 position, Vec3 forward) const;
    Vec3 LookTarget(Vec3 position, Vec3 forward) const;
    // Moves `current` towards `target` with the spring; `velocity` carries over between calls.
    static Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);
    // `wanted` pulled in along the line from `pivot` so no wall stands between them.
    Vec3 Unobstructed(Vec3 pivot, Vec3 wanted, const GameObject& target) const;

private:
    GameObject* Target();
    ObjectRef target_;
    Vec3 smoothed_, velocity_;
    bool placed_ = false;
};

}  // namespace kr
