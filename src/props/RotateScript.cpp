/*
 * Turns the object every frame in proportion to the frame's length, so its speed does not depend
 * on the frame rate.
 */
#include "props/RotateScript.h"

namespace kr {

KR_REGISTER(RotateScript)

void RotateScript::Describe(TypeBuilder<RotateScript>&) {}

void RotateScript::OnUpdate() {
    // A frame of 0.02 s turns it 3.6 degrees.
    const float degrees = static_cast<float>(engine().time().deltaTime) * 90 * 2;
    transform().RotateLocal({0, 0, degrees});
}

}  // namespace kr
