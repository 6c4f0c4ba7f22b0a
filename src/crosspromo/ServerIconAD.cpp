#include "crosspromo/ServerIconAD.h"

#include "platform/device.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace kr {

KR_REGISTER(ServerIconAD)

void ServerIconAD::Describe(TypeBuilder<ServerIconAD>& t) {
    using S = ServerIconAD;
    t.StaticField("serverAdInstance", &serverAdInstance);
    t.Field("fetchedAds", &S::fetchedAds)
        .Field("adsFetched", &S::adsFetched)
        .Field("waitTime", &S::waitTime)
        .Field("fetchURL", &S::fetchURL)
        .Field("iconsPlacements", &S::iconsPlacements)
        .Field("AdsPanel", &S::AdsPanel)
        .Field("moreGamesButton", &S::moreGamesButton)
        .Field("attachedObjects", &S::attachedObjects)
        .Field("lastEscape", &S::lastEscape)
        .Field("storeAddress", &S::storeAddress);
    t.Method("MoreGamesClicked", &S::MoreGamesClicked)
        .Method("CancelMoreGames", &S::CancelMoreGames)
        .Method("ShowAdsPanel", &S::ShowAdsPanel)
        .Method("HideAdsPanel", &S::HideAdsPanel)
        .Method("ShowAdIcon", &S::ShowAdIcon)
        .Method("SwitchScene", &S::SwitchScene);
}

void ServerIconAD::OnCreate() {
    if (!KeepFirstCopy(serverAdInstance)) return;
    serverAdInstance = this;
    for (const ObjectRef& slot : iconsPlacements) SetActive(slot, false);
    // Without an address there is nothing to ask; retrying an empty address would only fill the log.
    if (fetchURL.empty()) {
        engine().log().Info("ServerIconAD: no fetchURL set, cross-promotion is off");
        return;
    }
    StartRoutine(GetRequest(fetchURL));
}

void ServerIconAD::OnDestroy() {
    if (serverAdInstance == this) serverAdInstance = nullptr;
}

// The shortcut ignores a second press within a second of the first. In the main menu back belongs to the
// menu's own exit dialog, so the shortcut leaves it alone there.
void ServerIconAD::OnUpdate() {
    if (!engine().device().BackKeyDown()) return;
    if (engine().activeSceneName() == kMainMenuScene) return;
    const double now = engine().time().realTime;
    if (now - lastEscape <= 1.0) return;
    lastEscape = static_cast<float>(now);
    SwitchScene();
}

void ServerIconAD::SwitchScene() { engine().LoadScene(engine().activeSceneBuildIndex() != 0 ? 0 : 1); }

void ServerIconAD::MoreGamesClicked() {
    if (fetchedAds.empty()) {
        SetActive(AdsPanel, false);
        return;
    }
    SetActive(AdsPanel, true);
    SetActive(moreGamesButton, false);
}

void ServerIconAD::CancelMoreGames() {
    SetActive(AdsPanel, false);
    SetActive(moreGamesButton, true);
}

void ServerIconAD::ShowAdsPanel() { SetActive(AdsPanel, true); }
void ServerIconAD::HideAdsPanel() { SetActive(AdsPanel, false); }

// The engine cannot take a component off an object, so an existing box collider is refitted in place of
// being replaced; either way the collider matches the new sprite.
void ServerIconAD::ShowAdIcon(int index) {
    const IconAd* ad = Entry(index);
    if (!ad || !ad->ready) return;
    auto* renderer = gameObject().GetComponent<SpriteRenderer>();
    if (!renderer) renderer = &gameObject().AddComponent<SpriteRenderer>();
    renderer->sprite = ad->spriteName;
    const Sprite& sprite = *ad->spriteRunTime;
    ColliderDef def;
    def.size = {sprite.width / sprite.pixelsPerUnit, sprite.height / sprite.pixelsPerUnit, 0.2f};
    auto* collider = gameObject().GetComponent<Collider>();
    if (!collider || collider->shape != ColliderShape::Box) {
        gameObject().AddComponent<Collider>(def);
        return;
    }
    collider->size = def.size;
    collider->Refresh();
}

const IconAd* ServerIconAD::Entry(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= fetchedAds.size()) return nullptr;
    return &fetchedAds[static_cast<size_t>(index)];
}

void ServerIconAD::SetActive(const ObjectRef& object, bool active) {
    if (GameObject* o = object.get()) o->SetActive(active);
}

}  // namespace kr
