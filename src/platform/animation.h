#pragma once
// Animation playback. A component plays a looping clip made in code, which moves named child parts of
// its object from the pose each had when playing began. Parts the object lacks are skipped. The clip loops
// in game time until stopped, so it stands still at time scale 0.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace kr {

// A looping clip made in code: the child parts it moves, how long one cycle takes, and where each part
// stands at a point of the cycle.
class AnimationClip {
public:
    virtual ~AnimationClip() = default;
    // Seconds of one cycle; 0 or less plays a cycle a second.
    virtual float cycleSeconds() const = 0;
    // The names of the parts the clip moves, looked up below the object (FindChild) when playing begins.
    virtual const std::vector<std::string>& partNames() const = 0;
    // Poses part `part` (an index into partNames()) at `phase` (0 at the start of a cycle, towards 1):
    // `position` and `rotation` come in as the part's rest pose and go out as its pose now.
    virtual void Pose(size_t part, float phase, Vec3& position, Quat& rotation) const = 0;
};

struct AnimationDef {
    std::shared_ptr<const AnimationClip> clip;  // none: playing moves nothing
    bool playOnStart = false;
};

class Animation : public Component {
    KR_COMPONENT(Animation)
public:
    Animation() = default;
    explicit Animation(const AnimationDef& def) : def_(def) {}

    // Plays the clip from its start; playing it again restarts it. Parts are looked up now.
    void Play();
    // Stops and puts every part back in the pose it had when Play() began.
    void Stop();
    bool isPlaying() const { return playing_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    struct Part {
        ObjectRef object;
        size_t index;  // into the clip's partNames()
        Vec3 restPosition;
        Quat restRotation;
    };
    void Pose(float phase);

    AnimationDef def_;
    std::vector<Part> parts_;
    bool playing_ = false;
    double time_ = 0;
};

}  // namespace kr
