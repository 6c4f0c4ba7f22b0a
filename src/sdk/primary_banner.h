#pragma once
// A banner view of the primary stand-in: the state the network keeps for it, and the handle the game
// holds. The handle forwards every call to the network; once destroyed, nothing it had pending arrives.
#include <memory>
#include <string>

#include "platform/ads.h"

namespace kr {

class PrimaryNetwork;

struct BannerState {
    std::string name;  // "B1", "B2", "custom": how trace lines and the window tell views apart
    std::string unitId;
    AdSize size = AdSize::Standard;
    AdPosition position = AdPosition::Top;
    bool loaded = false;
    bool hidden = false;  // a loaded banner is on screen until hidden
    bool destroyed = false;
    BannerView* view = nullptr;  // the game's handle; null once it is gone
};

// A banner on screen, in pixels of the current screen (origin top-left).
struct BannerOnScreen {
    std::string slot;
    AdSize size = AdSize::Standard;
    AdPosition position = AdPosition::Top;
    int x = 0, y = 0, width = 0, height = 0;
};

class StandInBannerView : public BannerView {
public:
    StandInBannerView(PrimaryNetwork& network, std::shared_ptr<BannerState> state);
    ~StandInBannerView() override;
    void LoadAd(const AdRequest& request) override;
    void Show() override;
    void Hide() override;
    void Destroy() override;

private:
    PrimaryNetwork& network_;
    std::shared_ptr<BannerState> state_;
};

// Where a banner of `size` at `position` sits on a screen of `width` × `height` pixels. Sizes are given
// for a 720-pixel-high screen and scale with its height; the smart banner spans the width.
BannerOnScreen PlaceBanner(const BannerState& banner, int width, int height);

const char* SizeName(AdSize size);
const char* PositionName(AdPosition position);

}  // namespace kr
