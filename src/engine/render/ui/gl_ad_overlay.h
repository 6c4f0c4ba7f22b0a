#pragma once
// Draws the advertisements on screen over the game and its UI, so a player sees where they go: each
// banner as a light panel with a thin border naming "Test Ad" and its size, and an open full-screen
// advertisement as a dark card over everything with its label, its format, a "Close in N" countdown and,
// once it may be closed, an X button in the top-right corner (AdCloseButtonRect). The consent module's
// form comes over all of it: a dim over the whole screen and a panel with its title, text, link and
// ACCEPT and DECLINE buttons where the module placed them.
#include <functional>

#include "engine/render/gl_renderer.h"
#include "engine/render/ui/font.h"
#include "engine/ui/ad_overlay.h"

namespace kr {

class GlAdOverlay : public GlOverlay {
public:
    // `source` tells, each frame, what is on screen; an empty one draws nothing.
    GlAdOverlay(const Font& font, std::function<AdOverlayView()> source)
        : font_(font), source_(std::move(source)) {}
    void Draw(Engine& engine, GlUiBatch& batch, const GlUiAtlas& atlas) override;

private:
    void DrawBanner(GlUiBatch& batch, const GlUiAtlas& atlas, const AdBannerBox& banner, float scale);
    void DrawCard(GlUiBatch& batch, const GlUiAtlas& atlas, const AdFullScreenCard& card, int width,
                  int height);
    void DrawCloseButton(GlUiBatch& batch, const GlUiAtlas& atlas, Rect r);
    void DrawConsent(GlUiBatch& batch, const GlUiAtlas& atlas, const AdConsentDialog& dialog, int width,
                     int height);
    void Label(GlUiBatch& batch, const GlUiAtlas& atlas, const std::string& text, Rect box, float pixelSize,
               Color color);

    const Font& font_;
    std::function<AdOverlayView()> source_;
};

}  // namespace kr
