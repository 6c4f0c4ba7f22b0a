#pragma once
// The window's view of the ad stand-ins: what they have on screen for the renderer's ad overlay, and
// what a press in the window does to them. The one place where the stand-ins meet the engine's overlay.
#include <string>

#include "engine/ui/ad_overlay.h"
#include "platform/math.h"

namespace kr {

class PrimaryNetwork;
class SecondNetwork;

// The banners the primary network shows and the full-screen advertisement either network has open (the
// primary's first; only one is open at a time), on the engine's screen, `height` pixels high.
AdOverlayView AdsOnScreen(const PrimaryNetwork& primary, const SecondNetwork& second, int height);

// A press at `screen` (pixels from the bottom left). While the consent form is up it takes every press
// (ACCEPT, DECLINE, the privacy-details link). While a full-screen advertisement is open it takes
// every press, as it covers the game: on its close button once the countdown allows, it closes it; on
// the rest of a primary advertisement it counts as the player's click. A banner takes the presses on it.
// Returns whether it took the press (false when the press reaches the game).
bool PressAds(PrimaryNetwork& primary, SecondNetwork& second, Vec2 screen, int width, int height);

// How the card names a format: "Interstitial", "Rewarded", "Rewarded interstitial", "App open"; any
// other name (a second-network placement) as it is.
std::string AdFormatTitle(const std::string& format);

}  // namespace kr
