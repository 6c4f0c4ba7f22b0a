/*
 * Clears the `once` latch when the component starts, and again from a coroutine after the wait its
 * caller asks for.
 */
#include "gameplay/CollisionScript.h"

namespace kr {

KR_REGISTER(CollisionScript)

void CollisionScript::Describe(TypeBuilder<CollisionScript>& t) {
    t.Field("once", &CollisionScript::once)
        .Field("HealthCounter", &CollisionScript::HealthCounter)
        .Field("Hearts", &CollisionScript::Hearts);
}

void CollisionScript::OnStart() { once = false; }

Routine CollisionScript::WaitForResetBool(float time) {
    co_await WaitSeconds(time);
    once = false;
}

}  // namespace kr
