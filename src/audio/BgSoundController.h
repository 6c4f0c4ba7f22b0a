#pragma once
// Keeps one background-sound object alive across scene changes: the first controller survives scene
// loads, and a later scene's copy removes its own object.
#include "platform/engine.h"

namespace kr {

class BgSoundController : public Component {
    KR_COMPONENT(BgSoundController)
public:
    static inline BgSoundController* instance = nullptr;
    // The live controller, or null.
    static BgSoundController* Instance() { return instance; }

    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace kr
