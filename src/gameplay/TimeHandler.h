#pragma once
// A minutes, seconds and milliseconds holder beside a text on the van's HUD. It only fetches the text of
// its own object when it begins; the level's countdown is the level controller's.
#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

class TimeHandler : public Component {
    KR_COMPONENT(TimeHandler)
public:
    Ref<Text> textMesh;  // the text of this object, once the component has begun
    int minutes = 0;
    int seconds = 50;
    int milliseconds = 0;

    void OnStart() override;
};

}  // namespace kr
