#pragma once
// A sprite that blinks at random: invisible for a random fraction of a second, then visible for another,
// for as long as its object is shown.
#include <random>

#include "platform/engine.h"

namespace kr {

class BlinkEffect : public Component {
    KR_COMPONENT(BlinkEffect)
public:
    float time = 0;  // the last wait drawn, seconds of game time

    void OnStart() override;

private:
    Routine Blink();
    float Draw();
    std::mt19937 random_{20240601};  // seeded, so every run blinks alike
};

}  // namespace kr
