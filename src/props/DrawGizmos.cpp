/*
 * Registers the component and exposes its colour and radius as named fields.
 */
#include "props/DrawGizmos.h"

namespace kr {

KR_REGISTER(DrawGizmos)

void DrawGizmos::Describe(TypeBuilder<DrawGizmos>& t) {
    t.Field("Clr", &DrawGizmos::Clr).Field("Radius", &DrawGizmos::Radius);
}

}  // namespace kr
