/*
 * Polls the run state each frame until the grow may start, then leaves the rest to tweens: a
 * finished grow calls ScaleZero by the name registered in Describe, so the two strings must match.
 */
#include "props/tagScript.h"

#include <string>

#include "core/GameManager.h"
#include "platform/store.h"
#include "platform/tween.h"

namespace kr {

KR_REGISTER(tagScript)

void tagScript::Describe(TypeBuilder<tagScript>& t) { t.Method("ScaleZero", &tagScript::ScaleZero); }

void tagScript::OnUpdate() {
    GameManager& run = GameManager::Instance();
    if (engine().store().GetInt("levelConditions") != 1 || !run.tag || !run.onetime) return;
    TweenMarkers({1, 1, 1}, 2, true);
    // Cleared at once, or the next frame would start the tweens again.
    run.onetime = false;
}

void tagScript::ScaleZero() { TweenMarkers({0, 0, 0}, 4, false); }

void tagScript::TweenMarkers(Vec3 scale, double delay, bool thenShrink) {
    for (int i = 1; i <= kMarkers; ++i) {
        GameObject* marker = engine().FindByName("tag" + std::to_string(i));
        // A marker missing from the scene is skipped and the others still animate.
        if (!marker) continue;
        TweenBuilder tween = engine().tweens().Scale(*marker, scale, 2).SetDelay(delay).SetEase(Ease::Linear);
        if (thenShrink) tween.OnComplete(gameObject(), "ScaleZero");
    }
}

}  // namespace kr
