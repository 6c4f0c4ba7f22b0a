#pragma once
// The player's saved progress: one get and one set per integer key of the store, so the menus and the
// gameplay agree on key names. It holds nothing itself; every get reads the store and every set writes
// it at once. A key never written reads as 0, which every reader treats as "not yet set".
#include "platform/registry.h"

namespace kr {

class _ProgressPrefs {
    KR_STATIC_TYPE(_ProgressPrefs)
public:
    _ProgressPrefs() = delete;

    static void SetLevelNumber(int x);  // "Level": the highest unlocked level
    static int GetLevelNumber();
    static void SetCurrentLevelNumber(int x);  // "levelConditions": the level being played
    static int GetCurrentLevelNumber();
    static void SetCoins(int x);  // reserved keys: "Coins", "Mode", "Character"
    static int GetCoins();
    static void SetMode(int x);
    static int GetMode();
    static void SetPolicy(int x);  // "Policy": 1 once the privacy policy was accepted
    static int GetPolicy();
    static void SetRateUs(int x);  // "Rate": 1 once the player opened the store page to rate
    static int GetRateUs();
    static void SetUnlockCharacter(int x);
    static int GetUnlockCharacter();
};

}  // namespace kr
