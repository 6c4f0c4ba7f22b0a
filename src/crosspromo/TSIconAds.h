#pragma once
// One icon slot: an image with a button, bound to one entry of the fetcher. It stays invisible until the
// feed is in and its entry's icon is ready, then shows the icon and opens the promoted app's store page
// when tapped.
#include "platform/engine.h"

namespace kr {

class TSIconAds : public Component {
    KR_COMPONENT(TSIconAds)
public:
    int indexOfAd = 0;       // 0-based position in the fetcher's entry list
    bool showingAd = false;  // taps are ignored before

    // Shows entry `indexOfAd` when it is ready; otherwise goes back to waiting.
    void ShowAdIcon();
    // The slot's button: opens the entry's store page once the icon shows.
    void onclick();

    void OnStart() override;

private:
    // One wait of the fetcher's `waitTime`, then one decision; it begins again until it shows or gives up.
    Routine WaitForAdsToBeFetched();
    void SetVisible(bool visible);
};

}  // namespace kr
