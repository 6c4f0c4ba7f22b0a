#pragma once
// How an on/off switch shows its state, as players expect of one: the knob slides to the right and the
// track turns green when on, to the left and grey when off, and the track reads ON or OFF beside the knob.
// It follows the Toggle on its object every frame, however its state was set (a tap, the store at load).
#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

class SwitchLook : public Component {
    KR_COMPONENT(SwitchLook)
public:
    static constexpr Color kOnColour{0.24f, 0.72f, 0.36f, 1};
    static constexpr Color kOffColour{0.42f, 0.45f, 0.5f, 1};
    static constexpr float kKnobTravel = 28;   // reference pixels either side of the track's middle
    static constexpr float kKnobSpeed = 280;   // reference pixels per second of real time
    static constexpr float kLabelOffset = 24;  // the ON/OFF text sits this far on the other side

    ObjectRef track;  // the pill under the knob
    ObjectRef knob;
    Ref<Text> state;  // "ON" or "OFF"

    void OnStart() override;
    void OnUpdate() override;

private:
    // Shows the toggle's state; the knob moves at most `maxStep` reference pixels towards its side.
    void Show(float maxStep);
};

}  // namespace kr
