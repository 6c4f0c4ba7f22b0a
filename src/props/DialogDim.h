#pragma once
// Dims the screen under a set of sliding dialogs: the shade on this object grows dark as the nearest of
// `Dialogs` slides in to its place (local position 0, 0) and clears as it slides out, and it holds
// touches off the screen under it only while a dialog stands there.
#include <vector>

#include "platform/engine.h"

namespace kr {

class DialogDim : public Component {
    KR_COMPONENT(DialogDim)
public:
    std::vector<ObjectRef> Dialogs;
    float MaxAlpha = 0.45f;  // the shade's alpha while a dialog stands in its place
    float FadeDistance = 4;  // how far from its place (in the dialogs' parent's units) a dialog still dims

    void OnUpdate() override;

    // How much a dialog at `offset` from its place dims: 1 in its place, 0 at `FadeDistance` and beyond.
    float DimAt(Vec3 offset) const;
};

}  // namespace kr
