#include "menus/BlinkEffect.h"

#include "platform/render.h"

namespace kr {

KR_REGISTER(BlinkEffect)

void BlinkEffect::Describe(TypeBuilder<BlinkEffect>& t) { t.Field("time", &BlinkEffect::time); }

void BlinkEffect::OnStart() { StartRoutine(Blink()); }

Routine BlinkEffect::Blink() {
    SpriteRenderer* sprite = gameObject().GetComponent<SpriteRenderer>();
    if (sprite) sprite->color = {1, 1, 1, 0};
    co_await WaitSeconds(Draw());
    // Looked up again: the sprite may have been taken off during the wait.
    sprite = gameObject().GetComponent<SpriteRenderer>();
    if (sprite) sprite->color = Color::White();
    co_await WaitSeconds(Draw());
    StartRoutine(Blink());
}

float BlinkEffect::Draw() {
    time = std::uniform_real_distribution<float>(0, 1)(random_);
    return time;
}

}  // namespace kr
