#pragma once
// The cross-promotion fetcher: downloads the feed of other games once per run, keeps the active entries
// that promote another app, downloads the icons of as many of them as there are slots (a few at a time,
// each decoded beside the frames at the size its slot shows it), and shows the icon slots. It also owns the
// more-games panel, a world-space icon and the back-key shortcut to build index 0 (from anywhere but the
// main menu, whose back key opens its exit dialog). The first
// fetcher lives for the whole run; a copy brought by a later scene removes itself.
#include <string>
#include <vector>

#include "crosspromo/IconAd.h"
#include "platform/engine.h"

namespace kr {

class ServerIconAD : public Component {
    KR_COMPONENT(ServerIconAD)
public:
    static inline ServerIconAD* serverAdInstance = nullptr;

    // ---- the feed ----
    std::vector<IconAd> fetchedAds;  // in feed order, after filtering
    bool adsFetched = false;
    int waitTime = 1;  // seconds between tries (offline, failed); grows by 1 up to 10, never reset
    std::string fetchURL;
    std::vector<ObjectRef> iconsPlacements;
    ObjectRef AdsPanel;
    // ---- the icons ----
    ObjectRef moreGamesButton;
    std::vector<ObjectRef> attachedObjects;
    float lastEscape = 0;  // real seconds of the last back-key press that switched scenes
    std::string storeAddress = "https://play.google.com";

    static constexpr size_t kMaxFeedBytes = 1 << 20;
    static constexpr size_t kMaxImageBytes = 1 << 20;
    // Objects of the feed read at most; a feed may hold thousands, and no screen shows more than a few.
    static constexpr size_t kMaxFeedEntries = 100;
    // Icons downloading or decoding at once.
    static constexpr int kIconsAtOnce = 3;
    static constexpr int kLongestWait = 10;
    static constexpr const char* kMainMenuScene = "0_MainMenu";

    void MoreGamesClicked();
    void CancelMoreGames();
    void ShowAdsPanel();
    void HideAdsPanel();
    // The world-space icon: the fetcher's own sprite renderer shows entry `index` once it is ready.
    void ShowAdIcon(int index);
    // Loads build index 0, or 1 when index 0 is the active scene.
    void SwitchScene();

    // The entry at `index` when there is one, else null.
    const IconAd* Entry(int index) const;

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    Routine GetRequest(std::string uri);
    Routine GetTextureForAds(size_t index);
    // Steps 5 to 13 of a 200 answer: the entries, the filter, the images, the slots.
    void ProcessFeed(const std::string& body);
    bool ParsePieces(const std::string& body);
    void RemoveUnwanted();
    void ShowPlacements();
    // The largest size a slot takes on the screen, in pixels; the texture limit when no slot is on a canvas.
    Vec2 IconFit() const;
    bool ApplyImage(IconAd& ad, size_t index, const TextureDecode& decode);
    void LogText(const std::string& text) const;

    int iconsInFlight_ = 0;
    static void SetActive(const ObjectRef& object, bool active);
};

}  // namespace kr
