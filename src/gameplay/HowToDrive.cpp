/*
 * Fills a text widget with driving instructions whenever the component is enabled, choosing the
 * touch or the keyboard wording by `touchScreen`.
 */
#include "gameplay/HowToDrive.h"

namespace kr {

KR_REGISTER(HowToDrive)

void HowToDrive::Describe(TypeBuilder<HowToDrive>& t) {
    t.Field("touchScreen", &HowToDrive::touchScreen).Field("message", &HowToDrive::message);
}

std::string HowToDrive::TextFor(bool touchScreen) {
    if (touchScreen)
        return "Turn the wheel to steer. Hold GAS to drive, BRAKE to slow down and back up.\n"
               "Follow the glowing arrow and the map to the marker, then bring the dogs home in time.";
    return "Up / W: drive     Down / S: brake and reverse\n"
           "Left, Right / A, D: steer     Space: brake\n"
           "P: pause     Esc: back\n"
           "Follow the glowing arrow and the map to the marker.";
}

void HowToDrive::OnEnable() {
    // An empty `message` is skipped. A later change of `touchScreen` shows only at the next
    // enable.
    if (Text* text = message.get()) text->text = TextFor(touchScreen);
}

}  // namespace kr
