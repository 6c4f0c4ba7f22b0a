#pragma once
// The primary ad network as the game sees it: banner views, full-screen advertisements (interstitial,
// rewarded, rewarded interstitial, app-open), a main-thread executor, and its consent module.
//
// Threads: Initialize's completion may come on any thread. Every other callback arrives on the main
// thread, during a later frame, once SetEventsOnMainThread(true) was called; before that they arrive
// wherever the network runs them. A component reaches the network through `PrimaryAds::Current()`, which
// the app installs; with none installed the game's ad steps are skipped.
//
// Ownership: banner views and loaded advertisements belong to whoever asked for them. Destroying one
// (its Destroy() or its destructor) drops every event it had not yet delivered.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kr {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
enum class AdSize { Standard, Smart, MediumRectangle };  // 320×50, full width × network's choice, 300×250
// The fixed sizes, in the units of a 720-pixel-high screen (a smart banner's depend on the screen).
struct AdExtent {
    int width, height;
};
inline constexpr AdExtent kStandardBanner{320, 50};
inline constexpr AdExtent kMediumRectangle{300, 250};
// The seven anchor positions of a banner, numbered as the network numbers them.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

// The network's published test ad units, one per format (publisher part, a slash, a unit number).
// Advertisements served for them are marked as test advertisements.
namespace test_units {
inline constexpr const char* kBanner = "test-pub-0000000000000000/1000000001";
inline constexpr const char* kInterstitial = "test-pub-0000000000000000/1000000002";
inline constexpr const char* kRewarded = "test-pub-0000000000000000/1000000003";
inline constexpr const char* kRewardedInterstitial = "test-pub-0000000000000000/1000000004";
inline constexpr const char* kAppOpen = "test-pub-0000000000000000/1000000005";
// A second app-open test unit, for a component that loads app-open advertisements on its own.
inline constexpr const char* kAppOpenAlternate = "test-pub-0000000000000000/1000000006";
}  // namespace test_units

// An ad request. The game sends fresh requests without keywords or extras; only the non-personalised
// flag may be set, when the player declined personalised advertising.
struct AdRequest {
    bool nonPersonalizedAds = false;
};

struct AdError {
    std::string message;
};

// A payment the network reports for a shown advertisement: value in millionths of the currency unit.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
};

// A banner view at an anchor position. It loads when asked; once loaded it is on screen unless hidden.
class BannerView {
public:
    virtual ~BannerView() = default;
    // Requests an advertisement; onAdLoaded or onAdLoadFailed follows. Ignored after Destroy().
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Removes the view; nothing it had pending is delivered. Further calls do nothing.
    virtual void Destroy() = 0;

    std::function<void()> onAdLoaded;
    std::function<void(const AdError&)> onAdLoadFailed;
};

// The six events of a loaded full-screen advertisement.
struct FullScreenEvents {
    std::function<void(const AdValue&)> paid;
    std::function<void()> impressionRecorded;
    std::function<void()> clicked;
    std::function<void()> fullScreenOpened;
    std::function<void(const AdError&)> fullScreenFailedToOpen;
    std::function<void()> fullScreenClosed;
};

// A loaded full-screen advertisement. It can be shown once; while it is open the app is paused.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat format() const = 0;
    // True while it was neither shown nor destroyed and no other full-screen advertisement is open.
    virtual bool CanShowAd() const = 0;
    // Opens it. Rewarded formats call onReward when the player has watched to the end; the others
    // ignore it. When it cannot open, fullScreenFailedToOpen follows.
    virtual void Show(std::function<void()> onReward = {}) = 0;
    virtual void Destroy() = 0;
    // The network's description of the response that served it (which network, which unit).
    virtual std::string responseInfo() const = 0;

    FullScreenEvents events;
};

// The result of a full-screen load: an advertisement and no error, or no advertisement and an error.
using AdLoadCallback = std::function<void(std::unique_ptr<FullScreenAd>, std::optional<AdError>)>;

// ---- consent ----

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentRequest {
    bool tagForUnderAgeOfConsent = false;
    // The debug geography applies only on devices named in the list.
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

// Called once with the error, or with none on success.
using ConsentCallback = std::function<void(std::optional<AdError>)>;

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Shows the form as a dialog; onDismissed follows once the player has answered or closed it.
    virtual void Show(ConsentCallback onDismissed) = 0;
};

using ConsentFormCallback = std::function<void(std::unique_ptr<ConsentForm>, std::optional<AdError>)>;

// The consent module. It stores the consent status itself, across runs.
class ConsentModule {
public:
    virtual ~ConsentModule() = default;
    // Refreshes the consent information for this request; onComplete follows during a later frame.
    virtual void Update(const ConsentRequest& request, ConsentCallback onComplete) = 0;
    virtual ConsentStatus status() const = 0;
    // True when advertisements may be requested: status obtained or not required.
    virtual bool canRequestAds() const = 0;
    // True when the player has not declined personalised advertising.
    virtual bool personalizedAdsAllowed() const = 0;
    // True when the last update found a consent form for this device's region.
    virtual bool isConsentFormAvailable() const = 0;
    virtual void LoadForm(ConsentFormCallback onLoaded) = 0;
    // Loads and shows the form when the status is required; otherwise calls back with no error.
    virtual void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) = 0;
    // Shows the privacy-options form when one is required; otherwise calls back with an error.
    virtual void ShowPrivacyOptionsForm(ConsentCallback onDismissed) = 0;
    // Forgets the stored consent (status unknown).
    virtual void Reset() = 0;
};

// ---- the network ----

class PrimaryAds {
public:
    virtual ~PrimaryAds() = default;

    // Delivers every later advertisement event on the main thread, during the frame after it happens.
    virtual void SetEventsOnMainThread(bool mainThread) = 0;
    // Starts the network; onComplete follows, possibly on another thread. Every call reports once.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    // Runs `action` on the main thread during the next frame. Safe to call from any thread.
    virtual void RunOnMainThread(std::function<void()> action) = 0;

    // A banner view for `unitId`. `name` tells views apart on screen and in reports ("B1", "custom").
    virtual std::unique_ptr<BannerView> CreateBannerView(const std::string& name, const std::string& unitId,
                                                         AdSize size, AdPosition position) = 0;
    // Loads a full-screen advertisement of `format` (not Banner) for `unitId`.
    virtual void Load(AdFormat format, const std::string& unitId, const AdRequest& request,
                      AdLoadCallback onLoaded) = 0;

    virtual ConsentModule& consent() = 0;

    // The process's current network, installed by the app (null when none).
    static PrimaryAds* Current() { return current_; }
    static void SetCurrent(PrimaryAds* ads) { current_ = ads; }

private:
    static inline PrimaryAds* current_ = nullptr;
};

}  // namespace kr
