#pragma once
// The words of the first-play tutorial "How to Drive": the keys on a desktop, the on-screen wheel and
// pedals on a touch screen. `touchScreen` says which (on by default in a phone build; the settings key
// of the same name sets it).
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

class HowToDrive : public Component {
    KR_COMPONENT(HowToDrive)
public:
#ifdef __ANDROID__
    bool touchScreen = true;
#else
    bool touchScreen = false;
#endif
    Ref<Text> message;

    void OnEnable() override;
    static std::string TextFor(bool touchScreen);
};

}  // namespace kr
