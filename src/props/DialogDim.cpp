/*
 * Each frame finds the strongest dim among the active dialogs and writes it to the Image on this
 * object as alpha and touch blocking.
 */
#include "props/DialogDim.h"

#include <algorithm>
#include <cmath>

#include "platform/ui.h"

namespace kr {

KR_REGISTER(DialogDim)

void DialogDim::Describe(TypeBuilder<DialogDim>& t) {
    t.Field("Dialogs", &DialogDim::Dialogs)
        .Field("MaxAlpha", &DialogDim::MaxAlpha)
        .Field("FadeDistance", &DialogDim::FadeDistance);
}

float DialogDim::DimAt(Vec3 offset) const {
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // With FadeDistance 4, an offset of (3, 0) gives 0.25, and (6, 0) gives -0.5, which is clamped
    // to 0.
    return std::clamp(1 - distance / FadeDistance, 0.0f, 1.0f);
}

void DialogDim::OnUpdate() {
    float dim = 0;
    for (const ObjectRef& ref : Dialogs)
        if (GameObject* dialog = ref.get(); dialog && dialog->activeInHierarchy())
            dim = std::max(dim, DimAt(dialog->transform().localPosition()));
    Image* shade = gameObject().GetComponent<Image>();
    if (!shade) return;
    shade->color.a = MaxAlpha * dim;
    shade->raycastTarget = dim > 0.5f;
}

}  // namespace kr
