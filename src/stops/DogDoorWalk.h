#pragma once
// How a walking dog is seen: the dog object itself moves exactly as the mission script's tween moves it
// inside its group (a few metres on the pavement at the anchor), while its figure, the child "Figure",
// runs the same walk between the pavement and the van's rear door, so the player sees the dog get in or
// out. The walk's progress is read from where the tween has taken the dog object, from `start` towards
// `to`, so the figure keeps the mission's timing to the frame.
//
// Boarding: from the pavement (towards the anchor, at most `maxRun` metres from the door) to the door,
// a hop onto the cargo floor, then the figure is aboard and hidden. Leaving: the hop down from the
// floor, then the run out towards the anchor. `lag` holds the figure back for the first part of the walk,
// so two dogs that walk together leave the door one after the other.
//
// The ground under the door and under the pavement end is the still world's (a car passing behind the
// van is not walked over), so each height is found once while the van stands where it stands.
#include <string>

#include "platform/engine.h"

namespace kr {

class DogDoorWalk : public Component {
    KR_COMPONENT(DogDoorWalk)
public:
    bool boarding = true;              // walks into the van; false: out of it
    Vec3 start;                        // where the dog object stands in its group before the walk
    Vec3 to;                           // where the walk takes it
    float lag = 0;                     // fraction of the walk before the figure sets off
    float maxRun = 9;                  // metres of pavement between the door and the far end of the run
    Vec3 doorLocal{0, 0, -3.4f};       // on the ground behind the rear door, in the van's own frame
    Vec3 floorLocal{0, -0.2f, -1.6f};  // on the cargo floor inside it
    std::string vanName = "Police_Van";

    void OnLateUpdate() override;

    // 0 before the walk, 1 at its end: how far the dog object has come from `start` towards `to`.
    float Progress() const;
    // The figure's share of the walk, after its lag.
    float FigureProgress() const;
    // Counted by the stop's on-screen line: aboard (boarding) or out on the pavement (leaving).
    bool Done() const;
    // Behind the van's rear door, and the pavement end of the run (its height on the ground there).
    Vec3 Door(const GameObject& van) const;
    Vec3 PavementEnd(const GameObject& van) const;

private:
    // The height of the ground under a point, asked again only for another point.
    struct Ground {
        Vec3 at;
        float height = 0;
        bool known = false;
    };
    float GroundAt(Vec3 p, Ground& ground) const;
    ObjectRef van_, figure_;
    mutable Ground doorGround_, pavementGround_;
};

}  // namespace kr
