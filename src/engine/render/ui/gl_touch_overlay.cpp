/*
 * Turns the driving controls' own rectangles and held flags into two round buttons in the UI
 * batch: rim, dark disc, then arrow, so each lies over the one before. Nothing is added while the
 * controls are hidden or use no touch buttons.
 */
#include "engine/render/ui/gl_touch_overlay.h"

namespace kr {

void GlTouchOverlay::Draw(Engine&, GlUiBatch& batch, const GlUiAtlas& atlas) {
    if (!drive_.shown() || !drive_.touchButtons()) return;
    const AtlasRect* left = atlas.Sprite("arrow_left");
    const AtlasRect* right = atlas.Sprite("arrow_right");
    auto button = [&](Rect r, const AtlasRect* arrow, bool held) {
        const float a = held ? 0.85f : 0.45f;
        // A light rim keeps the dark button apart from a dark street.
        batch.RoundedRect({r.x - 3, r.y - 3, r.width + 6, r.height + 6}, {1, 1, 1, a * 0.6f},
                          r.width / 2 + 3);
        batch.RoundedRect(r, {0.08f, 0.09f, 0.12f, a * 0.8f}, r.width / 2);
        // 0.24 off each side leaves the arrow 52% of the button's size.
        const float inset = r.width * 0.24f;
        if (arrow)
            batch.Image({r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset}, *arrow,
                        {1, 1, 1, a + 0.4f});
    };
    button(drive_.leftArrow(), left, drive_.leftHeld());
    button(drive_.rightArrow(), right, drive_.rightHeld());
}

}  // namespace kr
