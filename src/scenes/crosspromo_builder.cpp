#include "scenes/crosspromo_builder.h"

#include "crosspromo/ServerIconAD.h"
#include "crosspromo/TSIconAds.h"
#include "scenes/menu_ui.h"

namespace kr {

namespace {

using namespace menu_ui;

constexpr Color kMoreGames{0.55f, 0.3f, 0.8f, 1};
constexpr float kSlotSize = 120;
constexpr float kSlotGap = 20;

// The button sits in the top-left corner of the menu, clear of the safe margin (the bottom corners hold
// the menu's own buttons).
GameObject& AddMoreGamesButton(Engine& engine, GameObject& canvasRoot, GameObject& fetcherObject) {
    Place place{{0, 1}, {kSafeMargin + 110, -(kSafeMargin + 40)}, {220, 80}};
    return TextButton(engine, canvasRoot, "MoreGamesButton", place, "More Games", kMoreGames,
                      Call{&fetcherObject, "ServerIconAD", "MoreGamesClicked", {}}, 30)
        .gameObject();
}

// One slot: an image that shows the icon, a button that opens its store page, bound to entry `index`.
GameObject& AddSlot(Engine& engine, GameObject& body, int index) {
    const float span = kIconSlots * kSlotSize + (kIconSlots - 1) * kSlotGap;
    const float x = -span / 2 + kSlotSize / 2 + static_cast<float>(index) * (kSlotSize + kSlotGap);
    GameObject& slot = Box(engine, body, "IconSlot" + std::to_string(index),
                           Place{{0.5f, 0.5f}, {x, 10}, {kSlotSize, kSlotSize}}, Palette::kTile, 16);
    slot.AddComponent<Button>();
    slot.AddComponent<TSIconAds>().indexOfAd = index;
    return slot;
}

}  // namespace

ServerIconAD& AddCrossPromotion(Engine& engine, GameObject& canvasRoot) {
    if (ServerIconAD* live = ServerIconAD::serverAdInstance) {
        live->moreGamesButton = &AddMoreGamesButton(engine, canvasRoot, live->gameObject());
        return *live;
    }
    GameObject& root = AddCanvas(engine, "ServerIconAD", 20);
    auto& fetcher = root.AddComponent<ServerIconAD>();
    Panel panel = AddPanel(engine, root, "AdsPanel", {800, 420}, "More Games");
    for (int i = 0; i < kIconSlots; ++i) fetcher.iconsPlacements.push_back(&AddSlot(engine, panel.body, i));
    TextButton(engine, panel.body, "CancelMoreGames", Place{{0.5f, 0}, {0, 60}, {240, 76}}, "Close",
               Palette::kCancel, Call{&root, "ServerIconAD", "CancelMoreGames", {}}, 30);
    fetcher.AdsPanel = &panel.root;
    fetcher.moreGamesButton = &AddMoreGamesButton(engine, canvasRoot, root);
    return fetcher;
}

}  // namespace kr
