// The three banner slots of the ad manager: B1 and B2 (standard or smart banners) and the custom slot
// (a medium rectangle). Each remembers the screens' last wish, which a banner that loads later obeys.
#include <exception>

#include "ads/MobAdsNetwork.h"
#include "ads/RemoteAdSwitches.h"
#include "platform/log.h"

namespace kr {

namespace {
AdSize SizeOf(AdSizes size) { return size == AdSizes::SmartBanner ? AdSize::Smart : AdSize::Standard; }
}  // namespace

void MobAdsNetwork::RequestSlot(BannerSlot slot, const char* name, const std::string& unitId, AdSize size,
                                AdPosition position, void (MobAdsNetwork::*onLoaded)()) {
    PrimaryAds* primary = PrimaryAds::Current();
    if (!primary || !ConsentAllows("Requesting a banner")) return;
    auto& view = this->*slot;
    if (view) {
        view->Destroy();
        view.reset();
    }
    view = primary->CreateBannerView(name, unitId, size, position);
    // No failure handler: a banner that fails stays an empty view until the slot is requested again.
    view->onAdLoaded = alive_([this, onLoaded] { (this->*onLoaded)(); });
    view->LoadAd(CreateAdRequest());
}

void MobAdsNetwork::RequestBannerB1() {
    RequestSlot(&MobAdsNetwork::bannerViewB1, "B1", Admob_BannerB1, SizeOf(bannerTypeB1), bannerPositionB1,
                &MobAdsNetwork::BannerAdLoaded);
}

void MobAdsNetwork::RequestBannerB2() {
    RequestSlot(&MobAdsNetwork::bannerViewB2, "B2", Admob_BannerB2, SizeOf(bannerTypeB2), bannerPositionB2,
                &MobAdsNetwork::BannerAdLoaded2);
}

void MobAdsNetwork::RequestCustomBanner() {
    RequestSlot(&MobAdsNetwork::customBannerView, "custom", Admob_CustomBanner, AdSize::MediumRectangle,
                customBannerPosition, &MobAdsNetwork::CustomBannerAdLoaded);
}

// A loaded banner hides when the screens last asked so; otherwise it goes through the show operation,
// which asks the remote switch again.
void MobAdsNetwork::BannerAdLoaded() {
    if (statusBannerB1 == BannerStatus::Hide) {
        if (bannerViewB1) bannerViewB1->Hide();
    } else {
        ShowBanner();
    }
}

void MobAdsNetwork::BannerAdLoaded2() {
    if (statusBannerB2 == BannerStatus::Hide) {
        if (bannerViewB2) bannerViewB2->Hide();
    } else {
        ShowBannerB2();
    }
}

void MobAdsNetwork::CustomBannerAdLoaded() {
    if (statusCustomBanner == BannerStatus::Hide) {
        if (customBannerView) customBannerView->Hide();
    } else {
        ShowCustomBanner();
    }
}

// A switch that is off leaves the wish as it was; without consent the slot is left alone too.
void MobAdsNetwork::ShowSlot(BannerSlot slot, BannerStatus& status, bool switchOn,
                             void (MobAdsNetwork::*request)()) {
    if (!switchOn) return;
    if (!ConsentAllows("Showing a banner")) return;
    status = BannerStatus::Show;
    if (auto& view = this->*slot)
        view->Show();
    else
        (this->*request)();
}

void MobAdsNetwork::HideSlot(BannerSlot slot, BannerStatus& status) {
    status = BannerStatus::Hide;
    if (auto& view = this->*slot) view->Hide();
}

void MobAdsNetwork::RemoveSlot(BannerSlot slot) {
    try {
        if (auto& view = this->*slot) {
            view->Destroy();
            view.reset();
        }
    } catch (const std::exception& e) {
        engine().log().Error(e.what());
    }
}

void MobAdsNetwork::ShowBanner() {
    RemoteAdSwitches* switches = RemoteAdSwitches::instance;
    ShowSlot(&MobAdsNetwork::bannerViewB1, statusBannerB1, switches && switches->ReturnBannerState(),
             &MobAdsNetwork::RequestBannerB1);
}

void MobAdsNetwork::ShowBannerB2() {
    RemoteAdSwitches* switches = RemoteAdSwitches::instance;
    ShowSlot(&MobAdsNetwork::bannerViewB2, statusBannerB2, switches && switches->ReturnBannerB2State(),
             &MobAdsNetwork::RequestBannerB2);
}

void MobAdsNetwork::ShowCustomBanner() {
    RemoteAdSwitches* switches = RemoteAdSwitches::instance;
    ShowSlot(&MobAdsNetwork::customBannerView, statusCustomBanner,
             switches && switches->ReturnCustomBannerState(), &MobAdsNetwork::RequestCustomBanner);
}

void MobAdsNetwork::HideBanner() { HideSlot(&MobAdsNetwork::bannerViewB1, statusBannerB1); }
void MobAdsNetwork::HideBannerB2() { HideSlot(&MobAdsNetwork::bannerViewB2, statusBannerB2); }
void MobAdsNetwork::HideCustomBanner() { HideSlot(&MobAdsNetwork::customBannerView, statusCustomBanner); }
void MobAdsNetwork::RemoveBanner() { RemoveSlot(&MobAdsNetwork::bannerViewB1); }
void MobAdsNetwork::RemoveBannerB2() { RemoveSlot(&MobAdsNetwork::bannerViewB2); }

}  // namespace kr
