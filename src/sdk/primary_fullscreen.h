#pragma once
// A full-screen advertisement of the primary stand-in: the state the network keeps for it, and the handle
// the game holds. It can be shown once; destroying the handle drops whatever it had not yet delivered.
#include <memory>
#include <string>

#include "platform/ads.h"

namespace kr {

class PrimaryNetwork;

struct AdState {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    bool shown = false;
    bool destroyed = false;
    FullScreenAd* ad = nullptr;  // the game's handle; null once it is gone
};

class StandInFullScreenAd : public FullScreenAd {
public:
    StandInFullScreenAd(PrimaryNetwork& network, std::shared_ptr<AdState> state);
    ~StandInFullScreenAd() override;
    AdFormat format() const override { return state_->format; }
    bool CanShowAd() const override;
    void Show(std::function<void()> onReward) override;
    void Destroy() override;
    std::string responseInfo() const override;

private:
    PrimaryNetwork& network_;
    std::shared_ptr<AdState> state_;
};

const char* FormatName(AdFormat format);

}  // namespace kr
