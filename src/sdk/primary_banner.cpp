/*
 * Backs the banner handle and works out where a banner is drawn. Handle and network share one
 * BannerState: the handle passes it along with each call, and its constructor and destructor keep
 * the state's pointer back to it current. PlaceBanner computes from name, size, position and
 * screen alone; it does not look at the loaded, hidden or destroyed flags.
 */
#include "sdk/primary_banner.h"

#include <algorithm>
#include <cmath>

#include "sdk/primary_network.h"

namespace kr {

StandInBannerView::StandInBannerView(PrimaryNetwork& network, std::shared_ptr<BannerState> state)
    : network_(network), state_(std::move(state)) {
    state_->view = this;
}

// A handle dropped without Destroy() takes its banner off the screen all the same.
StandInBannerView::~StandInBannerView() {
    // The shared state can outlive the handle, so the raw pointer is cleared before it would
    // dangle.
    state_->view = nullptr;
    state_->destroyed = true;
}

void StandInBannerView::LoadAd(const AdRequest& request) { network_.LoadBanner(state_, request); }
void StandInBannerView::Show() { network_.SetBannerHidden(*state_, false); }
void StandInBannerView::Hide() { network_.SetBannerHidden(*state_, true); }
void StandInBannerView::Destroy() { network_.DestroyBanner(*state_); }

// With no default case, a compiler can warn when a size is added and not named here.
const char* SizeName(AdSize size) {
    switch (size) {
        case AdSize::Smart:
            return "smart";
        case AdSize::MediumRectangle:
            return "medium_rectangle";
        case AdSize::Standard:
            break;
    }
    return "banner";
}

const char* PositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top_left";
        case AdPosition::TopRight:
            return "top_right";
        case AdPosition::BottomLeft:
            return "bottom_left";
        case AdPosition::BottomRight:
            return "bottom_right";
        case AdPosition::Center:
            return "center";
        case AdPosition::Top:
            break;
    }
    return "top";
}

BannerOnScreen PlaceBanner(const BannerState& banner, int width, int height) {
    // Scaled as the game's canvases are (by the height, by the width on a screen narrower than 4:3), so a
    // banner keeps the place the layout leaves it.
    const double scale = std::min(height / 720.0, width / 960.0);
    // On 1280 x 720 the scale is 1. On 600 x 800 the width decides, 0.625 against 1.11, so 50
    // units become 31 pixels.
    auto px = [scale](int units) { return static_cast<int>(std::lround(units * scale)); };
    BannerOnScreen b{banner.name, banner.size, banner.position};
    switch (banner.size) {
        case AdSize::Standard:
            b.width = px(kStandardBanner.width), b.height = px(kStandardBanner.height);
            break;
        case AdSize::MediumRectangle:
            b.width = px(kMediumRectangle.width), b.height = px(kMediumRectangle.height);
            break;
        case AdSize::Smart:
            // The network picks the height from the screen's: thin on short screens, taller on big ones.
            b.width = width;
            // The raw screen height picks the step, and the units are then scaled: 1920 x 1080
            // takes 90 units at 1.5, 135 pixels, while 640 x 360 takes 32 at 0.5, 16 pixels.
            b.height = height <= 400 ? px(32) : height <= 720 ? px(50) : px(90);
            break;
    }
    // Offsets run from the top-left corner: a banner 320 pixels wide on a 1280-pixel screen gets
    // 480 for the centre and 960 for the right edge.
    const int left = 0, centreX = (width - b.width) / 2, right = width - b.width;
    const int top = 0, centreY = (height - b.height) / 2, bottom = height - b.height;
    switch (banner.position) {
        case AdPosition::Top:
            b.x = centreX, b.y = top;
            break;
        case AdPosition::Bottom:
            b.x = centreX, b.y = bottom;
            break;
        case AdPosition::TopLeft:
            b.x = left, b.y = top;
            break;
        case AdPosition::TopRight:
            b.x = right, b.y = top;
            break;
        case AdPosition::BottomLeft:
            b.x = left, b.y = bottom;
            break;
        case AdPosition::BottomRight:
            b.x = right, b.y = bottom;
            break;
        case AdPosition::Center:
            b.x = centreX, b.y = centreY;
            break;
    }
    return b;
}

}  // namespace kr
