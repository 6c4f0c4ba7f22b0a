/*
 * Adds one fixed turn to the object's own rotation when it starts.
 */
#include "props/Rotation.h"

namespace kr {

KR_REGISTER(Rotation)

void Rotation::Describe(TypeBuilder<Rotation>&) {}

void Rotation::OnStart() { transform().RotateLocal({0, 0, 5}); }

}  // namespace kr
