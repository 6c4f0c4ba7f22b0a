#include "crosspromo/TSIconAds.h"

#include "crosspromo/ServerIconAD.h"
#include "platform/ui.h"

namespace kr {

KR_REGISTER(TSIconAds)

void TSIconAds::Describe(TypeBuilder<TSIconAds>& t) {
    t.Field("indexOfAd", &TSIconAds::indexOfAd).Field("showingAd", &TSIconAds::showingAd);
    t.Method("ShowAdIcon", &TSIconAds::ShowAdIcon).Method("onclick", &TSIconAds::onclick);
}

void TSIconAds::OnStart() {
    SetVisible(false);
    StartRoutine(WaitForAdsToBeFetched());
}

// Without a fetcher the slot checks again every second instead of failing: the fetcher may come with a
// later scene, and a missing one only means no icon.
Routine TSIconAds::WaitForAdsToBeFetched() {
    for (;;) {
        ServerIconAD* fetcher = ServerIconAD::serverAdInstance;
        co_await WaitSeconds(fetcher ? fetcher->waitTime : 1);
        fetcher = ServerIconAD::serverAdInstance;
        if (!fetcher || !fetcher->adsFetched) continue;
        const IconAd* ad = fetcher->Entry(indexOfAd);
        if (!ad || !ad->active) co_return;  // given up: this slot has no entry
        if (ad->ready) {
            ShowAdIcon();
            co_return;
        }
    }
}

void TSIconAds::ShowAdIcon() {
    ServerIconAD* fetcher = ServerIconAD::serverAdInstance;
    const IconAd* ad = fetcher ? fetcher->Entry(indexOfAd) : nullptr;
    if (!ad || !ad->ready) {
        StartRoutine(WaitForAdsToBeFetched());
        return;
    }
    // The slot's colour is the placeholder's; an icon shows in its own colours, not tinted by it.
    if (auto* image = gameObject().GetComponent<Image>()) {
        image->sprite = ad->spriteName;
        image->color = {1, 1, 1, image->color.a};
    }
    showingAd = true;
    if (auto* button = gameObject().GetComponent<Button>())
        button->Bind(gameObject(), "TSIconAds", "onclick");
    SetVisible(true);
    fetcher->attachedObjects.push_back(&gameObject());
}

void TSIconAds::onclick() {
    if (!showingAd) return;
    ServerIconAD* fetcher = ServerIconAD::serverAdInstance;
    if (!fetcher) return;
    if (const IconAd* ad = fetcher->Entry(indexOfAd)) ad->CallIcon(engine().device(), fetcher->storeAddress);
}

void TSIconAds::SetVisible(bool visible) {
    if (auto* image = gameObject().GetComponent<Image>()) image->SetEnabled(visible);
    if (auto* button = gameObject().GetComponent<Button>()) button->SetEnabled(visible);
}

}  // namespace kr
