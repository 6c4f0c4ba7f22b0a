#pragma once
// What the ad networks have on screen in a frame, as the renderer draws it and the window's input hits
// it. The engine knows no ad network: the app fills this from whichever networks it runs. Rectangles are
// in screen pixels from the bottom left, as the UI's are.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace kr {

// A banner slot with an advertisement in it.
struct AdBannerBox {
    Rect rect;
    std::string label;  // "Test Ad"
    std::string size;   // "320x50", "300x250"
};

// An open full-screen advertisement, covering the whole screen.
struct AdFullScreenCard {
    std::string label;       // "Test Ad"
    std::string format;      // "Interstitial", "Rewarded", ...
    double secondsLeft = 0;  // until the player may close it; 0 once they may
    bool closable() const { return secondsLeft <= 0; }
};

// The consent module's form: a modal dialog over everything, its parts placed by the module.
struct AdConsentDialog {
    struct Part {
        Rect rect;
        std::string text;
    };
    Rect panel;
    Part title, text, details, decline, accept;
};

struct AdOverlayView {
    std::vector<AdBannerBox> banners;
    std::optional<AdFullScreenCard> card;
    std::optional<AdConsentDialog> consent;
};

// What a finger's tap at `screen` lands on. The ads' overlay is drawn over the game and is hit first: the
// consent form and an open full-screen card take every tap, a banner the taps inside it. Otherwise the
// game's own hit-test answers: the widget (every canvas, topmost first) or world object under the point.
struct TapHit {
    std::string ad;                  // "consent form", "ad card", "ad banner"; empty when the game gets it
    GameObject* receiver = nullptr;  // the game's object that takes the tap; null under an ad or on nothing
    GameObject* top = nullptr;       // the topmost widget there that holds touches (a panel's shade, say)
    // For the trace: the ad, the receiver's name, else the name of what holds the tap, or "nothing".
    std::string Describe() const;
};
TapHit HitAt(const Engine& engine, const AdOverlayView& ads, Vec2 screen);

// True when a finger's tap on the middle of `widget` would act on it now: the widget is drawn (active,
// under switched-on canvases, not faded out), its middle is on the screen, it is a button, toggle or
// slider that takes input, and it is the top thing at its middle (no panel, loading screen or ad over it).
bool Tappable(const Engine& engine, const AdOverlayView& ads, const GameObject& widget);

// The card's close button on a screen of `width` x `height` pixels: a square in the top-right corner,
// 80 px at 720p (scaled by the height, never under 48 px), inside the 24 px safe margin.
Rect AdCloseButtonRect(int width, int height);
// "Close in N": whole seconds left, rounded up, so it never reads 0 while the button is still away.
std::string AdCountdownText(double secondsLeft);

}  // namespace kr
