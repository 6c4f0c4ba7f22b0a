/*
 * Turns a screen size into the dialog's rectangles and a point back into the part it hits. Offsets
 * are written in reference pixels and multiplied by one scale, height / 720, so the proportions
 * hold on every screen height.
 */
#include "sdk/consent_dialog.h"

#include <algorithm>

namespace kr {

namespace {
constexpr float kReferenceHeight = 720;
constexpr float kSafeMargin = 24;
constexpr float kPanelWidth = 760, kPanelHeight = 440;
}  // namespace

ConsentDialogLayout LayOutConsentDialog(int width, int height) {
    // Taking at least 1 keeps the scale above zero, which the division w / s further down relies
    // on.
    const float s = std::max(height, 1) / kReferenceHeight;
    const float w = std::min(kPanelWidth * s, std::max(0.0f, width - 2 * kSafeMargin * s));
    const float h = kPanelHeight * s;
    const float x = (width - w) / 2, y = (height - h) / 2;
    // Rows from the top of the panel down, in reference pixels: title bar, text, link, the two buttons.
    auto row = [&](float fromTop, float rowHeight, float rowWidth, float centreX) {
        const float rw = std::min(rowWidth * s, w - 32 * s);
        return Rect{x + w / 2 + centreX * s - rw / 2, y + h - (fromTop + rowHeight) * s, rw, rowHeight * s};
    };
    ConsentDialogLayout l;
    l.panel = {x, y, w, h};
    l.title = row(12, 64, kPanelWidth - 24, 0);
    l.text = row(96, 150, kPanelWidth - 80, 0);
    l.details = row(254, 60, 320, 0);
    // On a 600 x 720 screen the panel is 552 wide, so a button gets (552 - 64) / 2 = 244 instead
    // of 260. The gap between the two stays 32.
    const float buttonWidth = std::min(260.0f, (w / s - 64) / 2);
    l.decline = row(330, 88, buttonWidth, -(buttonWidth / 2 + 16));
    l.accept = row(330, 88, buttonWidth, buttonWidth / 2 + 16);
    return l;
}

ConsentDialogPart ConsentDialogPartAt(const ConsentDialogLayout& layout, Vec2 screen) {
    if (layout.accept.Contains(screen)) return ConsentDialogPart::Accept;
    if (layout.decline.Contains(screen)) return ConsentDialogPart::Decline;
    if (layout.details.Contains(screen)) return ConsentDialogPart::Details;
    return ConsentDialogPart::None;
}

}  // namespace kr
