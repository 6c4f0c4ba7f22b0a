/*
 * Registers the panel with the shared slide fields plus CloseWindow, which only moves the target
 * the sliding heads for.
 */
#include "menus/UI_SlideIn.h"

#include "platform/render.h"

namespace kr {

KR_REGISTER(UI_SlideIn)

void UI_SlideIn::Describe(TypeBuilder<UI_SlideIn>& t) {
    DescribeSlide(t);
    t.Method("CloseWindow", &UI_SlideIn::CloseWindow);
}

void UI_SlideIn::CloseWindow() { anchoredPosition.y = 1.25f * static_cast<float>(engine().screen().height); }

}  // namespace kr
