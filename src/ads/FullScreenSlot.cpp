/*
 * Carries one full-screen advertisement from request to close, with the format's row supplying the
 * texts and the owner's steps the reactions. Load leads to OnLoaded, which fills the owner's field
 * and attaches the handlers; Show uses that field, and the close event ends in Closed, whose
 * reload step can start the next round.
 */
#include "ads/FullScreenSlot.h"

#include <utility>

#include "platform/log.h"

namespace kr {

// Owner, row and field are kept by reference and must outlive the slot's use of them.
FullScreenSlot::FullScreenSlot(const Component& owner, const FullScreenFormat& format,
                               std::unique_ptr<FullScreenAd>& ad, Steps steps)
    : owner_(owner), format_(format), ad_(ad), steps_(std::move(steps)) {}

void FullScreenSlot::Drop() {
    if (!ad_) return;
    ad_->Destroy();
    ad_.reset();
}

void FullScreenSlot::Load(PrimaryAds& primary, const std::string& unitId, const AdRequest& request) {
    Drop();
    primary.Load(format_.format, unitId, request,
                 alive_([this](std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                     OnLoaded(std::move(ad), std::move(error));
                 }));
}

void FullScreenSlot::OnLoaded(std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    // A missing advertisement without an error is a failure too, logged with the text "no
    // advertisement". The field then stays empty and Show returns false until a later load
    // succeeds.
    if (error || !ad) {
        log().Error(format_.failedLine + (error ? error->message : std::string("no advertisement")));
        return Run(steps_.failed);
    }
    log().Info(format_.loadedLine + (format_.loadedResponse ? ad->responseInfo() : std::string()));
    ad_ = std::move(ad);
    // The loaded step must leave the advertisement in the field, because the handlers are attached
    // to it right afterwards.
    Run(steps_.loaded);
    AddHandlers(*ad_);
}

void FullScreenSlot::AddHandlers(FullScreenAd& ad) {
    const std::string name = format_.eventName;
    ad.events.paid = alive_([this, name](const AdValue& value) {
        log().Info(name + " paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".");
    });
    ad.events.impressionRecorded = alive_([this, name] { log().Info(name + " recorded an impression."); });
    ad.events.clicked = alive_([this, name] { log().Info(name + " was clicked."); });
    ad.events.fullScreenOpened = alive_([this, name] {
        log().Info(name + " full screen content opened.");
        Run(steps_.opened);
    });
    ad.events.fullScreenFailedToOpen = alive_([this, name](const AdError& error) {
        log().Error(name + " failed to open full screen content with error : " + error.message);
    });
    ad.events.fullScreenClosed = alive_([this] { Closed(); });
}

// The rewarded row gives reload, line, closed step; the interstitial row gives line, reload,
// closed step. Either way the closed step runs last and cannot count on the field still holding
// the closed advertisement.
void FullScreenSlot::Closed() {
    if (format_.reloadBeforeClosedLine) Run(steps_.reload);
    log().Info(format_.closedLine);
    if (!format_.reloadBeforeClosedLine) Run(steps_.reload);
    Run(steps_.closed);
}

// On false, onReward is discarded without being run. A shown advertisement stays in the field
// until it is dropped or replaced.
bool FullScreenSlot::Show(std::function<void()> onReward) {
    if (!ad_ || !ad_->CanShowAd()) return false;
    if (format_.showingLine) log().Info(format_.showingLine);
    ad_->Show(std::move(onReward));
    return true;
}

}  // namespace kr
