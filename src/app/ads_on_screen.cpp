#include "app/ads_on_screen.h"

#include <string>

#include "sdk/primary_network.h"
#include "sdk/second_network.h"

namespace kr {

namespace {

// The size a banner is sold as, whatever it is scaled to on this screen.
std::string SizeLabel(const BannerOnScreen& b, int height) {
    auto label = [](AdExtent e) { return std::to_string(e.width) + "x" + std::to_string(e.height); };
    switch (b.size) {
        case AdSize::Standard:
            return label(kStandardBanner);
        case AdSize::MediumRectangle:
            return label(kMediumRectangle);
        case AdSize::Smart:
            break;
    }
    // A smart banner spans the screen at a height of the network's choice: named by its size in the
    // 720p units the fixed sizes are given in.
    auto units = [height](int px) { return height > 0 ? static_cast<int>(px * 720.0 / height + 0.5) : px; };
    return "Smart " + std::to_string(units(b.width)) + "x" + std::to_string(units(b.height));
}

// The stand-in places banners from the top; the overlay counts from the bottom, as the UI does.
Rect BannerRect(const BannerOnScreen& b, int height) {
    return {static_cast<float>(b.x), static_cast<float>(height - b.y - b.height), static_cast<float>(b.width),
            static_cast<float>(b.height)};
}

}  // namespace

std::string AdFormatTitle(const std::string& format) {
    if (format == "interstitial") return "Interstitial";
    if (format == "rewarded") return "Rewarded";
    if (format == "rewarded_interstitial") return "Rewarded interstitial";
    if (format == "app_open") return "App open";
    return format;
}

AdOverlayView AdsOnScreen(const PrimaryNetwork& primary, const SecondNetwork& second, int height) {
    AdOverlayView view;
    for (const BannerOnScreen& b : primary.visibleBanners())
        view.banners.push_back({BannerRect(b, height), FullScreenOverlay::kTestLabel, SizeLabel(b, height)});
    std::optional<OpenAdView> open = primary.openFullScreenAd();
    if (!open) open = second.openFullScreenAd();
    if (open) view.card = AdFullScreenCard{open->label, AdFormatTitle(open->format), open->secondsLeft};
    if (std::optional<ConsentDialogLayout> l = primary.consentDialog()) {
        namespace text = consent_dialog;
        view.consent = AdConsentDialog{l->panel,
                                       {l->title, text::kTitle},
                                       {l->text, text::kText},
                                       {l->details, text::kDetails},
                                       {l->decline, text::kDecline},
                                       {l->accept, text::kAccept}};
    }
    return view;
}

bool PressAds(PrimaryNetwork& primary, SecondNetwork& second, Vec2 screen, int width, int height) {
    // The consent form is drawn over everything else, so it takes the press first.
    if (primary.consentStandIn().Press(screen, width, height)) return true;
    const bool primaryOpen = primary.openFullScreenAd().has_value();
    const std::optional<OpenAdView> open =
        primaryOpen ? primary.openFullScreenAd() : second.openFullScreenAd();
    if (!open) {
        // A banner is drawn over the game: a tap on it never reaches a widget under it.
        for (const BannerOnScreen& b : primary.visibleBanners())
            if (BannerRect(b, height).Contains(screen)) return true;
        return false;
    }
    if (AdCloseButtonRect(width, height).Contains(screen)) {
        // A press on the corner before the button shows is nothing; Close refuses it too.
        if (primaryOpen)
            primary.Close();
        else
            second.Close();
        return true;
    }
    if (primaryOpen) primary.Click();
    return true;
}

}  // namespace kr
