/*
 * Turns one snapshot of the advertising state into batched rectangles and text. Draw asks the
 * source once, then paints banners, card and consent form in that order, so a later part covers an
 * earlier one. Sizes are written for a screen 720 pixels high and multiplied by height / 720. Text
 * goes through Label, which fits it to a box before drawing. Coordinates run y up, so a larger y
 * is higher on the screen.
 */
#include "engine/render/ui/gl_ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ui/gl_text.h"

namespace kr {

namespace {

const Color kBannerFill{0.96f, 0.96f, 0.93f, 1};
const Color kBannerBorder{0.35f, 0.37f, 0.42f, 1};
const Color kBannerText{0.18f, 0.2f, 0.25f, 1};
// Opaque, as a full-screen advertisement on a phone is: the paused game does not show through.
const Color kCardFill{0.06f, 0.07f, 0.09f, 1};
const Color kCardPanel{0.13f, 0.14f, 0.18f, 1};
const Color kCardText{0.95f, 0.95f, 0.97f, 1};
const Color kCardMuted{0.7f, 0.72f, 0.78f, 1};
// The consent form: a light panel of the network's own look, apart from the game's dark panels.
const Color kConsentDim{0, 0, 0, 0.55f};
const Color kConsentPanel{0.97f, 0.97f, 0.98f, 1};
const Color kConsentTitle{0.1f, 0.12f, 0.16f, 1};
const Color kConsentText{0.25f, 0.27f, 0.32f, 1};
const Color kConsentLink{0.1f, 0.4f, 0.85f, 1};
const Color kConsentAccept{0.1f, 0.45f, 0.9f, 1};
const Color kConsentDecline{0.86f, 0.88f, 0.92f, 1};

// The corner moves by the full amount even when the size is clamped: a box 10 wide inset by 8
// starts 8 further right with width 0, never a negative one.
Rect Inset(Rect r, float by) {
    return {r.x + by, r.y + by, std::max(0.0f, r.width - 2 * by), std::max(0.0f, r.height - 2 * by)};
}

}  // namespace

void GlAdOverlay::Draw(Engine& engine, GlUiBatch& batch, const GlUiAtlas& atlas) {
    if (!source_) return;
    // One call per Draw, so banners, card and form all come from the same moment.
    const AdOverlayView view = source_();
    const int width = engine.screen().width, height = engine.screen().height;
    const float scale = std::max(height, 1) / 720.0f;
    for (const AdBannerBox& banner : view.banners) DrawBanner(batch, atlas, banner, scale);
    // The card comes last: a full-screen advertisement covers the banners as well.
    if (view.card) DrawCard(batch, atlas, *view.card, width, height);
    if (view.consent) DrawConsent(batch, atlas, *view.consent, width, height);
}

void GlAdOverlay::DrawConsent(GlUiBatch& batch, const GlUiAtlas& atlas, const AdConsentDialog& dialog,
                              int width, int height) {
    const float scale = std::max(height, 1) / 720.0f;
    batch.RoundedRect({0, 0, static_cast<float>(width), static_cast<float>(height)}, kConsentDim, 0);
    const Rect p = dialog.panel;
    // A copy of the panel, moved 2 right and 6 down at 720 high, goes in first; the panel then
    // covers all but its margin, which is left as a shadow.
    batch.RoundedRect({p.x + 2 * scale, p.y - 6 * scale, p.width, p.height}, {0, 0, 0, 0.3f}, 24 * scale,
                      16 * scale);
    batch.RoundedRect(p, kConsentPanel, 20 * scale);
    Label(batch, atlas, dialog.title.text, dialog.title.rect, 40 * scale, kConsentTitle);
    Label(batch, atlas, dialog.text.text, dialog.text.rect, 27 * scale, kConsentText);
    Label(batch, atlas, dialog.details.text, dialog.details.rect, 28 * scale, kConsentLink);
    const Rect d = dialog.decline.rect, a = dialog.accept.rect;
    // A radius of half the height rounds the ends of both buttons completely, and the inset keeps
    // their text off the curve.
    batch.RoundedRect(d, kConsentDecline, d.height / 2);
    Label(batch, atlas, dialog.decline.text, Inset(d, 8 * scale), 34 * scale, kConsentTitle);
    batch.RoundedRect(a, kConsentAccept, a.height / 2);
    Label(batch, atlas, dialog.accept.text, Inset(a, 8 * scale), 34 * scale, kCardText);
}

void GlAdOverlay::Label(GlUiBatch& batch, const GlUiAtlas& atlas, const std::string& text, Rect box,
                        float pixelSize, Color color) {
    // LayOutText may shrink the text to make it fit, down to about half the size asked; the style
    // is given the size it settled on.
    const TextLayout layout = LayOutText(font_, text, pixelSize, box.width, box.height);
    TextStyle style;
    style.pixelSize = layout.pixelSize;
    style.color = color;
    DrawText(batch, atlas, font_, layout, box, style);
}

void GlAdOverlay::DrawBanner(GlUiBatch& batch, const GlUiAtlas& atlas, const AdBannerBox& banner,
                             float scale) {
    const Rect r = banner.rect;
    if (r.width <= 0 || r.height <= 0) return;
    // At 720 high 1.5 rounds to 2 pixels, at 360 high 0.75 rounds to 1. The border is the full
    // rectangle left showing around the inset fill, so the fill must be drawn second.
    const float border = std::max(1.0f, std::round(1.5f * scale));
    batch.RoundedRect(r, kBannerBorder, 0);
    batch.RoundedRect(Inset(r, border), kBannerFill, 0);
    // A strip of a banner gets one line; a rectangle has room for the size under the label.
    const bool tall = r.height > 80 * scale;
    const std::string text = banner.label + (tall ? "\n" : "  ") + banner.size;
    // At scale 1 a strip 50 high gets min(25, 26) = 25 pixel text, a rectangle 250 high gets 34 on
    // two lines.
    const float pixelSize = tall ? 34 * scale : std::min(r.height * 0.5f, 26 * scale);
    Label(batch, atlas, text, Inset(r, 2 * border), pixelSize, kBannerText);
}

void GlAdOverlay::DrawCard(GlUiBatch& batch, const GlUiAtlas& atlas, const AdFullScreenCard& card, int width,
                           int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height), scale = h / 720;
    batch.RoundedRect({0, 0, w, h}, kCardFill, 0);
    const Rect panel{w * 0.2f, h * 0.28f, w * 0.6f, h * 0.44f};
    batch.RoundedRect(panel, kCardPanel, 28 * scale);
    // With y up, the label's box (45 to 85 percent of the panel's height) lies above the format's
    // (15 to 40 percent).
    Label(batch, atlas, card.label,
          {panel.x, panel.y + panel.height * 0.45f, panel.width, panel.height * 0.4f}, 72 * scale, kCardText);
    Label(batch, atlas, card.format,
          {panel.x, panel.y + panel.height * 0.15f, panel.width, panel.height * 0.25f}, 38 * scale,
          kCardMuted);
    const Rect close = AdCloseButtonRect(width, height);
    if (card.closable()) {
        DrawCloseButton(batch, atlas, close);
        return;
    }
    // The countdown sits beside the corner the button will take, so the corner stays plain until then.
    const float pillW = 220 * scale, pillH = close.height * 0.6f;
    // The pill ends 16 units left of the button and shares its middle line: beside a button 60
    // high it is 36 high and starts 12 above the button's bottom.
    const Rect pill{close.x - 16 * scale - pillW, close.y + (close.height - pillH) / 2, pillW, pillH};
    batch.RoundedRect(pill, kCardPanel, pillH / 2);
    Label(batch, atlas, AdCountdownText(card.secondsLeft), Inset(pill, 6 * scale), 28 * scale, kCardMuted);
}

void GlAdOverlay::DrawCloseButton(GlUiBatch& batch, const GlUiAtlas& atlas, Rect r) {
    batch.RoundedRect(r, {0.92f, 0.92f, 0.94f, 1}, r.width / 2);
    const Color mark{0.08f, 0.09f, 0.12f, 1};
    // An atlas without this sprite still gets a usable button, marked with the letter X instead.
    if (const AtlasRect* x = atlas.Sprite("close")) {
        batch.Image(Inset(r, r.width * 0.27f), *x, mark);
        return;
    }
    Label(batch, atlas, "X", Inset(r, r.width * 0.15f), r.height * 0.6f, mark);
}

}  // namespace kr
