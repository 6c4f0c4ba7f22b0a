/*
 * Registers the plain slide-in panel with the shared slide fields and OpenWindow.
 */
#include "menus/UISlideIn.h"

namespace kr {

KR_REGISTER(UISlideIn)

void UISlideIn::Describe(TypeBuilder<UISlideIn>& t) { DescribeSlide(t); }

}  // namespace kr
