/*
 * Slides a panel in from a screen edge when it is enabled. OnCreate notes the rest place before
 * anything has moved the panel, OpenWindow shifts startingPosition by a screen's width or height,
 * and OnUpdate brings it back towards anchoredPosition. startingPosition is thus the current
 * place, not a fixed start.
 */
#include "menus/SlideIn.h"

#include "platform/render.h"

namespace kr {

void SlideIn::OnCreate() {
    rectObject = gameObject().GetComponent<RectTransform>();
    if (RectTransform* rect = rectObject.get()) anchoredPosition = rect->anchoredPosition();
    startingPosition = anchoredPosition;
}

void SlideIn::OnEnable() { OpenWindow(); }

void SlideIn::OpenWindow() {
    const Screen& screen = engine().screen();
    const float width = static_cast<float>(screen.width);
    const float height = static_cast<float>(screen.height);
    switch (slideType) {
        case SlideType::FromBottom:
            // On a screen 1920 high, a panel resting at y 100 first opens at -1820.
            startingPosition.y -= height;
            break;
        case SlideType::FromTop:
            startingPosition.y += height;
            break;
        case SlideType::FromLeft:
            startingPosition.x -= width;
            break;
        case SlideType::FromRight:
            startingPosition.x += width;
            break;
    }
    // Applied at once, so the panel does not stand at its rest place until the next update.
    Place();
}

void SlideIn::OnUpdate() {
    if (Horizontal())
        startingPosition.x = SmoothStep(startingPosition.x, anchoredPosition.x, smooth);
    else
        startingPosition.y = SmoothStep(startingPosition.y, anchoredPosition.y, smooth);
    Place();
}

void SlideIn::Place() {
    if (RectTransform* rect = rectObject.get()) rect->SetAnchoredPosition(startingPosition);
}

}  // namespace kr
