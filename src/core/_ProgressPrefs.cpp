/*
 * Funnels the getters and setters through two helpers, Read and Write, which pair each call with a
 * fixed key. Both ask for the current store on every call, so no pointer to it is kept here and a
 * replaced store is picked up at once. Neither helper reports failure to its caller.
 */
#include "core/_ProgressPrefs.h"

#include "platform/store.h"

namespace kr {

KR_REGISTER(_ProgressPrefs)

namespace {
// With no current store the result is 0, so callers cannot tell that case from a key never
// written.
int Read(const char* key) {
    Store* store = Store::Current();
    return store ? store->GetInt(key) : 0;
}
// Without a store the value is dropped silently.
void Write(const char* key, int value) {
    if (Store* store = Store::Current()) store->SetInt(key, value);
}
}  // namespace

void _ProgressPrefs::SetLevelNumber(int x) { Write("Level", x); }
int _ProgressPrefs::GetLevelNumber() { return Read("Level"); }
// The key differs from the method's name; renaming it would orphan values already saved.
void _ProgressPrefs::SetCurrentLevelNumber(int x) { Write("levelConditions", x); }
int _ProgressPrefs::GetCurrentLevelNumber() { return Read("levelConditions"); }
void _ProgressPrefs::SetCoins(int x) { Write("Coins", x); }
int _ProgressPrefs::GetCoins() { return Read("Coins"); }
void _ProgressPrefs::SetMode(int x) { Write("Mode", x); }
int _ProgressPrefs::GetMode() { return Read("Mode"); }
void _ProgressPrefs::SetPolicy(int x) { Write("Policy", x); }
int _ProgressPrefs::GetPolicy() { return Read("Policy"); }
void _ProgressPrefs::SetRateUs(int x) { Write("Rate", x); }
int _ProgressPrefs::GetRateUs() { return Read("Rate"); }
void _ProgressPrefs::SetUnlockCharacter(int x) { Write("Character", x); }
int _ProgressPrefs::GetUnlockCharacter() { return Read("Character"); }

void _ProgressPrefs::Describe(TypeBuilder<_ProgressPrefs>& t) {
    // Registered as statics because the deleted constructor rules out an instance.
    t.Static("SetLevelNumber", &SetLevelNumber)
        .Static("GetLevelNumber", &GetLevelNumber)
        .Static("SetCurrentLevelNumber", &SetCurrentLevelNumber)
        .Static("GetCurrentLevelNumber", &GetCurrentLevelNumber)
        .Static("SetCoins", &SetCoins)
        .Static("GetCoins", &GetCoins)
        .Static("SetMode", &SetMode)
        .Static("GetMode", &GetMode)
        .Static("SetPolicy", &SetPolicy)
        .Static("GetPolicy", &GetPolicy)
        .Static("SetRateUs", &SetRateUs)
        .Static("GetRateUs", &GetRateUs)
        .Static("SetUnlockCharacter", &SetUnlockCharacter)
        .Static("GetUnlockCharacter", &GetUnlockCharacter);
}

}  // namespace kr
