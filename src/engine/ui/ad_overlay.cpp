#include "engine/ui/ad_overlay.h"

#include <algorithm>
#include <cmath>

namespace kr {

Rect AdCloseButtonRect(int width, int height) {
    const float scale = std::max(height, 1) / 720.0f;
    const float side = std::max(48.0f, 80 * scale), margin = 24 * scale;
    return {std::max(0.0f, width - margin - side), std::max(0.0f, height - margin - side), side, side};
}

std::string AdCountdownText(double secondsLeft) {
    // A NaN or a negative count reads as nothing left; the cap keeps the text short for absurd settings.
    const double left = std::isfinite(secondsLeft) ? std::clamp(secondsLeft, 0.0, 3600.0) : 0.0;
    return "Close in " + std::to_string(static_cast<int>(std::ceil(left)));
}

}  // namespace kr
