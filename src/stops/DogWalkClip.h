#pragma once
// The dog's walk, a clip for Animation: the legs "LegFL", "LegFR", "LegBL", "LegBR" swing about their x
// axis in diagonal pairs, "Body" bobs up and down, "Head" nods and "Tail" wags.
#include <vector>

#include "platform/animation.h"

namespace kr {

struct DogWalkDef {
    float cycleSeconds = 0.7f;  // one full stride
    float legSwingDegrees = 28;
    float bobHeight = 0.035f;  // metres
    float tailWagDegrees = 25;
};

class DogWalkClip : public AnimationClip {
public:
    explicit DogWalkClip(const DogWalkDef& def = {}) : def_(def) {}
    // The walk with the default stride, one shared by every dog.
    static std::shared_ptr<const DogWalkClip> Shared();

    float cycleSeconds() const override { return def_.cycleSeconds; }
    const std::vector<std::string>& partNames() const override;
    void Pose(size_t part, float phase, Vec3& position, Quat& rotation) const override;

private:
    DogWalkDef def_;
};

}  // namespace kr
