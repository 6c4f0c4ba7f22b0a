/*
 * Works out what a tap reaches when ads may cover the game, and lays out a full-screen ad's close
 * button and countdown. Tappable puts its question through HitAt, so both agree on what blocks a
 * touch. No state is kept between calls: each answer holds only for the engine and overlay passed
 * in.
 */
#include "engine/ui/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"

namespace kr {

Rect AdCloseButtonRect(int width, int height) {
    const float scale = std::max(height, 1) / 720.0f;
    // The margin has no minimum: a height of 360 gives scale 0.5, so side is 48 rather than 40,
    // but margin is 12.
    const float side = std::max(48.0f, 80 * scale), margin = 24 * scale;
    return {std::max(0.0f, width - margin - side), std::max(0.0f, height - margin - side), side, side};
}

std::string AdCountdownText(double secondsLeft) {
    // A NaN or a negative count reads as nothing left; the cap keeps the text short for absurd settings.
    const double left = std::isfinite(secondsLeft) ? std::clamp(secondsLeft, 0.0, 3600.0) : 0.0;
    return "Close in " + std::to_string(static_cast<int>(std::ceil(left)));
}

}  // namespace kr

namespace kr {

namespace {

// The first kind found decides: a non-interactable Button gives false even if a Toggle beside it
// would take input.
bool TakesInput(const GameObject& widget) {
    if (const Button* b = widget.GetComponent<Button>()) return b->IsInteractable();
    if (const Toggle* t = widget.GetComponent<Toggle>()) return t->IsInteractable();
    if (const Slider* s = widget.GetComponent<Slider>()) return s->IsInteractable();
    return false;
}

}  // namespace

std::string TapHit::Describe() const {
    if (!ad.empty()) return ad;
    if (receiver) return receiver->name();
    return top ? top->name() : "nothing";
}

namespace {

bool OnScreen(const Engine& engine, Vec2 p) {
    const Screen& screen = engine.screen();
    return p.x >= 0 && p.y >= 0 && p.x <= screen.width && p.y <= screen.height;
}

}  // namespace

TapHit HitAt(const Engine& engine, const AdOverlayView& ads, Vec2 screen) {
    if (!OnScreen(engine, screen)) return {};  // no finger lands off the glass
    if (ads.consent) return {"consent form"};
    if (ads.card) return {"ad card"};
    for (const AdBannerBox& banner : ads.banners)
        if (banner.rect.Contains(screen)) return {"ad banner"};
    // Receiver can be null while top is set, when a widget blocks the point but nothing from it
    // upwards handles touches.
    return {"", PointerTarget(engine, screen), UiRaycast(engine, screen)};
}

bool Tappable(const Engine& engine, const AdOverlayView& ads, const GameObject& widget) {
    const RectTransform* rect = widget.GetComponent<RectTransform>();
    if (!rect || !DrawnOnScreen(widget) || !TakesInput(widget)) return false;
    const Vec2 middle = rect->ScreenRect().center();
    if (!OnScreen(engine, middle)) return false;
    const TapHit hit = HitAt(engine, ads, middle);
    // Comparing the receiver, not top, lets a label drawn over its own button still count as that
    // button.
    return hit.ad.empty() && hit.receiver == &widget;
}

}  // namespace kr
