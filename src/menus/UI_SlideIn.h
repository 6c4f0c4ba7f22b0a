#pragma once
// A panel that slides in from a screen edge each time it is shown, and can be sent up out of the screen.
#include "menus/SlideIn.h"

namespace kr {

class UI_SlideIn : public SlideIn {
    KR_COMPONENT(UI_SlideIn)
public:
    // Raises the target to 1.25 screen heights for the rest of the panel's life: a vertical panel slides
    // up and away (and a later OpenWindow slides it towards that raised target); a horizontal panel only
    // animates x, so nothing shows.
    void CloseWindow();
};

}  // namespace kr
