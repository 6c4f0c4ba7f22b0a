#pragma once
// Puts cross-promotion into the main menu being built: the fetcher "ServerIconAD" on a root canvas of its
// own, which holds the more-games panel "AdsPanel" with kIconSlots icon slots ("IconSlot0".. , entries 0..
// in order) and its cancel button "CancelMoreGames", and the "MoreGamesButton" under `canvasRoot`.
//
// The fetcher, its panel and slots survive scene loads. When the menu is built again while the first
// fetcher lives, only a new more-games button is made, bound to that fetcher and given to it as its
// `moreGamesButton`, so the button of every visit opens the one panel there is.
namespace kr {

class Engine;
class GameObject;
class ServerIconAD;

inline constexpr int kIconSlots = 5;

// The live fetcher (the new one, or the one that was already there).
ServerIconAD& AddCrossPromotion(Engine& engine, GameObject& canvasRoot);

}  // namespace kr
