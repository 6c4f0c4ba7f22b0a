/*
 * Turns the volume's first contact with the ground into a lost level: it sets the shared gameover
 * flag, then hands over to the scene's GamePlayScript, or logs an error if there is none.
 */
#include "gameplay/UltiGariScript.h"

#include "core/GameManager.h"
#include "gameplay/GamePlayScript.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace kr {

KR_REGISTER(UltiGariScript)

void UltiGariScript::Describe(TypeBuilder<UltiGariScript>& t) { t.Field("once", &UltiGariScript::once); }

void UltiGariScript::OnStart() { once = false; }

void UltiGariScript::OnTriggerEnter(Collider& other) {
    const GameObject& touched = other.gameObject();
    bool ground = touched.name() == "Terrain" || touched.tag() == "road";
    // Other contacts leave before `once` is set, so brushing a building does not use up the single
    // loss.
    if (!ground || once) return;
    once = true;
    // Set before the controller runs, so the mission triggers ignore the markers from here on.
    GameManager::Instance().gameover = true;
    if (GamePlayScript* level = GamePlayScript::Static) {
        level->ColorChangeToZero();
        level->LevelFail();
    } else {
        engine().log().Error("UltiGariScript: the van overturned but the scene has no GamePlayScript");
    }
}

}  // namespace kr
