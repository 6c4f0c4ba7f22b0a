#pragma once
// A panel that slides in from a screen edge each time it is shown.
#include "menus/SlideIn.h"

namespace kr {

class UISlideIn : public SlideIn {
    KR_COMPONENT(UISlideIn)
};

}  // namespace kr
