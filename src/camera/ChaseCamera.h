#pragma once
// The driving camera: follows the van ("Police_Van") from behind and above, far enough back that the van
// stays small (about an eighth of the screen at most) and the traffic ahead shows over it. It looks ahead
// along the van's velocity and rises a little with speed, each on a critically damped spring, so turns
// feel smooth at any frame rate. When a building (any solid collider that is not the van, a traffic car,
// a dog or a thin pole or trunk, which SightFader fades instead) stands between the van and the camera,
// the camera pulls in in front of it at once rather than looking through the wall, and the closer it is
// pulled in the higher it rises, so that it looks down over the roof and never sits in the van's body.
// Follows game time: at time scale 0 it stands still.
//
// Another component can take the camera over for a while (a cut-scene framing): SetShot gives the eye and
// the point looked at, and the same springs carry the camera there and, after ClearShot, back behind the
// van. A short shake (Shake) can be laid over either.
#include <optional>
#include <string>

#include "platform/engine.h"

namespace kr {

class ChaseCamera : public Component {
    KR_COMPONENT(ChaseCamera)
public:
    std::string targetName = "Police_Van";
    float distance = 9;             // metres behind the van
    float height = 3.4f;            // metres above it
    float lookHeight = 1.2f;        // the point looked at: this high above the van...
    float lookAhead = 3;            // ...this far in front of it...
    float lookAheadSeconds = 0.5f;  // ...and as far again as the van travels in this long, along its velocity
    float maxLookAhead = 12;        // metres, however fast
    float riseAtSpeed = 1.2f;       // metres more height (and half as much distance) at `fullSpeed`
    float fullSpeed = 19.5f;        // metres per second (70 km/h)
    float smoothTime = 0.25f;       // seconds for the spring to take up most of a change
    float lookSmoothTime = 0.35f;   // the same for the point looked at
    float wallMargin = 0.35f;       // metres kept from a wall the camera pulls in front of
    float riseWhenPulledIn = 2.5f;  // metres the camera rises when a wall pulls it right in to the van
    float bodyMargin = 0.6f;        // metres the camera keeps clear of the van's own box
    float snapDistance = 40;  // a van this far from where the camera wants to be (a teleport) is jumped to

    // The camera taken over: it moves to `eye`, looking at `look`, on the same springs; walls are the
    // caller's business. Holds until ClearShot, which hands the camera back to the chase behind the van.
    void SetShot(Vec3 eye, Vec3 look);
    void ClearShot();
    // A jolt of `strength` metres (clamped to 0..0.5) that dies away within `seconds`.
    void Shake(float strength, float seconds = 0.35f);

    void OnStart() override;
    void OnLateUpdate() override;

    // Where the camera wants to be for a van at `position` heading along `forward` (only its horizontal
    // part counts, so pitching over a kerb does not shake the view), moving at `speed` m/s.
    Vec3 DesiredPosition(Vec3 position, Vec3 forward, float speed) const;
    // The point looked at for a van at `position` heading along `forward` with `velocity`.
    Vec3 LookTarget(Vec3 position, Vec3 forward, Vec3 velocity) const;
    // Moves `current` towards `target` with the spring; `velocity` carries over between calls.
    static Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);
    // `wanted` pulled in along the line from `pivot` so no wall stands between them.
    Vec3 Unobstructed(Vec3 pivot, Vec3 wanted, const GameObject& target) const;
    // Where the camera goes for a wanted place: pulled in before any wall, raised the more the closer it
    // was pulled in, and lifted over the van's roof should it still be inside the van's box.
    Vec3 ClearView(Vec3 pivot, Vec3 wanted, const GameObject& target) const;

private:
    struct Shot {
        Vec3 eye, look;
    };
    GameObject* Target();
    float SpeedShare(float speed) const;
    Vec3 VanVelocity(Vec3 position, float dt);
    Vec3 ShakeOffset(float dt);
    void Place(Vec3 eye, Vec3 look);

    ObjectRef target_;
    Vec3 smoothed_, velocity_;  // the eye's offset from the van, on its spring
    Vec3 look_, lookVelocity_;  // the offset of the point looked at, on its spring
    Vec3 lastVanPosition_, vanVelocity_;
    std::optional<Shot> shot_;
    float shakeStrength_ = 0, shakeLeft_ = 0, shakeLength_ = 0, shakeClock_ = 0;
    bool placed_ = false;
};

}  // namespace kr
