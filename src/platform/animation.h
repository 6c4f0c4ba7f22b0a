#pragma once
// Animation playback. An object's default clip is procedural and moves named child parts: the walk of a
// four-legged figure swings "LegFL", "LegFR", "LegBL", "LegBR" in diagonal pairs about their x axis,
// bobs "Body" up and down, nods "Head" and wags "Tail". Parts the object lacks are skipped. The clip loops
// in game time until stopped, so it stands still at time scale 0.
#include <string>
#include <vector>

#include "platform/engine.h"

namespace kr {

struct AnimationDef {
    std::string clip = "walk";     // the default clip; "walk" is the only one
    float cycleSeconds = 0.7f;     // one full stride
    float legSwingDegrees = 28;
    float bobHeight = 0.035f;      // metres
    float tailWagDegrees = 25;
    bool playOnStart = false;
};

class Animation : public Component {
    KR_COMPONENT(Animation)
public:
    Animation() = default;
    explicit Animation(const AnimationDef& def) : def_(def) {}

    // Plays the default clip from its start; playing it again restarts it. Parts are looked up now.
    void Play();
    // Stops and puts every part back in the pose it had when Play() began.
    void Stop();
    bool isPlaying() const { return playing_; }
    const std::string& clip() const { return def_.clip; }

    void OnStart() override;
    void OnUpdate() override;

private:
    struct Part {
        ObjectRef object;
        std::string name;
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
