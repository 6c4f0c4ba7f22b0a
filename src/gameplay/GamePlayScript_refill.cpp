// The rewarded refill: the offer button, its question, the rewarded advertisement and its two outcomes,
// the reward itself and the OK buttons of the two answer panels.
#include "gameplay/CollisionScript.h"
#include "gameplay/GamePlayScript.h"
#include "gameplay/GamePlayScript_services.h"
#include "platform/audio.h"
#include "platform/device.h"

namespace kr {

using gameplay::Ads;
using gameplay::Cue;

namespace {

constexpr const char* kRewardedLabel = "LivesGiven";
constexpr int kRewardedHealth = 100;
constexpr int kStartingHealth = 3;

bool Online(const Device& device) {
    const Reachability reach = device.reachability();
    return reach == Reachability::ViaCarrierDataNetwork || reach == Reachability::ViaLocalAreaNetwork;
}

}  // namespace

// Time stands still while the player decides.
void GamePlayScript::WatchVideo() {
    SetShown(PermissionForAd, true);
    engine().SetTimeScale(0);
    Cue(SoundsLocation::ButtonSound);
}

void GamePlayScript::WatchVideo_No() {
    SetShown(PermissionForAd, false);
    SetShown(CheckInternet, false);
    engine().SetTimeScale(1);
    Cue(SoundsLocation::ButtonSound);
}

// The outcomes may come a frame later, after a scene change: they hold this controller by handle and
// drop themselves when it is gone. The fail outcome may also run before ShowRewardedAd returns, so the
// click comes after it.
void GamePlayScript::WatchVideo_yes() {
    if (Online(engine().device())) {
        if (MobAdsNetwork* ads = Ads()) {
            const Ref<GamePlayScript> self(this);
            ads->ShowRewardedAd(
                [self] {
                    if (GamePlayScript* controller = self.get()) controller->RewardSuccessfull();
                },
                [self] {
                    if (GamePlayScript* controller = self.get()) controller->RewardFailed();
                },
                kRewardedLabel);
        }
    } else {
        SetShown(CheckInternet, true);
        SetShown(PermissionForAd, false);
    }
    Cue(SoundsLocation::ButtonSound);
}

void GamePlayScript::RewardSuccessfull() {
    SetShown(PermissionForAd, false);
    AdReward();
    engine().SetTimeScale(1);
    Cue(SoundsLocation::ButtonSound);
}

// The audio stays paused while the reward panel is up; its OK lifts the pause.
// The offer is hidden for the rest of this level: one reward per level load.
void GamePlayScript::AdReward() {
    RefillHearts(kRewardedHealth);
    SetShown(youAreRewarded, true);
    IsRewardedBtn = false;
    engine().listener().SetPaused(true);
    SetShown(WatchVideoBtn, false);
    Cue(SoundsLocation::ButtonSound);
}

// The question panel stays open under the notice, so the player can try again or say no.
void GamePlayScript::RewardFailed() {
    SetShown(CheckInternet, true);
    engine().SetTimeScale(0);
    Cue(SoundsLocation::ButtonSound);
}

void GamePlayScript::Ok_CheckInternet() {
    SetShown(CheckInternet, false);
    engine().SetTimeScale(1);
    Cue(SoundsLocation::ButtonSound);
}

// The reward paused the listener; the game goes on with its sound once the player has read the notice.
void GamePlayScript::ok_RewardedPannel() {
    SetShown(youAreRewarded, false);
    RefillHearts(kStartingHealth);
    engine().listener().SetPaused(false);
    Cue(SoundsLocation::ButtonSound);
}

// Every heart on, in row order; nothing without the van's health component.
void GamePlayScript::RefillHearts(int health) {
    CollisionScript* van = PlayerScript.get();
    if (!van) return;
    van->HealthCounter = health;
    for (const Ref<Toggle>& heart : van->Hearts)
        if (Toggle* toggle = heart.get()) toggle->SetIsOn(true);
}

}  // namespace kr
