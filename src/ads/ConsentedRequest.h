#pragma once
// Every ad request the game makes: fresh and empty, and non-personalised when the player declined
// personalised advertising, on the first-run consent panel ("ConsentSet" = 0) or in the consent form.
#include "platform/ads.h"
#include "platform/store.h"

namespace kr {

inline AdRequest ConsentedRequest(const Store& store, const ConsentModule* consent) {
    AdRequest request;
    const bool panelDeclined = store.HasKey("ConsentSet") && store.GetInt("ConsentSet") == 0;
    const bool formDeclined = consent && !consent->personalizedAdsAllowed();
    request.nonPersonalizedAds = panelDeclined || formDeclined;
    return request;
}

}  // namespace kr
