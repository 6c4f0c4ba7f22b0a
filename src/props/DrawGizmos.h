#pragma once
// A debug sphere for the scene editor: a solid sphere of `Radius` in `Clr` at the object's position. The
// running game draws nothing for it; the fields stay with the object so an editor view can show them.
#include "platform/engine.h"

namespace kr {

class DrawGizmos : public Component {
    KR_COMPONENT(DrawGizmos)
public:
    Color Clr{0, 0, 0, 0};
    float Radius = 0;
};

}  // namespace kr
