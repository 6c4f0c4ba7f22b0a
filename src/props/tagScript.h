#pragma once
// The level-1 marker animation: in level 1, while the run state's `tag` and `onetime` are both set, the
// markers "tag1".."tag5" grow to full size after 2 s, and each finished grow starts the shrink of all
// five 4 s later. It runs at most once per run of the app (it clears `onetime`).
#include "platform/engine.h"

namespace kr {

class tagScript : public Component {
    KR_COMPONENT(tagScript)
public:
    static constexpr int kMarkers = 5;

    void OnUpdate() override;
    // Tween completion of each grow: shrinks all five markers.
    void ScaleZero();

private:
    void TweenMarkers(Vec3 scale, double delay, bool thenShrink);
};

}  // namespace kr
