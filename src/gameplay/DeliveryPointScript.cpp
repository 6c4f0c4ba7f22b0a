#include "gameplay/DeliveryPointScript.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/_ProgressPrefs.h"
#include "gameplay/GamePlayScript.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace kr {

KR_REGISTER(DeliveryPointScript)

namespace {

constexpr const char* kWalk1 = "German_Shepherd_walk1";
constexpr const char* kWalk2 = "German_Shepherd_walk2";
// Where walk2 stands in its group before it walks out, so every drop-off starts from the same place.
constexpr Vec3 kWalk2Start{-9.77f, 0.097f, 1};

// One dog's part of a move: its local target within the group and how long it walks there.
struct Stride {
    const char* dog;
    Vec3 to;
    double seconds;
};
using Strides = std::vector<Stride>;

// The three dog moves. walk2 walks last in every move, so its tween is the one that closes a level.
const Strides& StridesOf(MissionStep move) {
    static const Strides walkIn = {{kWalk1, {-7.76f, 0.17f, 0.76f}, 2}, {kWalk2, {-9.53f, 0.04f, 1.17f}, 3}};
    static const Strides walkOutTwo = {{kWalk1, {-12, -0.57f, 2.04f}, 3}, {kWalk2, {-12, -0.57f, 1}, 3}};
    static const Strides walkOutOne = {{kWalk2, {-12, -0.57f, 1}, 3}};
    if (move == MissionStep::WalkIn) return walkIn;
    return move == MissionStep::WalkOutTwo ? walkOutTwo : walkOutOne;
}

bool IsWalk(MissionStep step) {
    return step == MissionStep::WalkIn || step == MissionStep::WalkOutTwo || step == MissionStep::WalkOutOne;
}

void SetShown(const ObjectRef& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

void DeliveryPointScript::Describe(TypeBuilder<DeliveryPointScript>& t) {
    using Self = DeliveryPointScript;
    t.Field("VanDogs", &Self::VanDogs)
        .Field("LoadDogs", &Self::LoadDogs)
        .Field("UnloadDogs", &Self::UnloadDogs)
        .Field("onetime", &Self::onetime)
        .Method("moveDeliveryPoint",
                static_cast<void (Self::*)(std::string, float, float, float, float, float, float)>(
                    &Self::moveDeliveryPoint))
        .Method("SetControlsToZero", &Self::SetControlsToZero)
        .Method("SetControlsToOne", &Self::SetControlsToOne)
        .Method("LevelDialogIn", &Self::LevelDialogIn);
}

Vec3 DeliveryPointScript::WalkTarget(MissionStep move, const std::string& dog, Vec3 standing) {
    for (const Stride& stride : StridesOf(move))
        if (dog == stride.dog) return stride.to;
    return standing;
}

void DeliveryPointScript::OnStart() {
    onetime = false;
    GameManager::Instance().ParkingCount = 0;
}

void DeliveryPointScript::OnTriggerEnter(Collider& other) {
    if (GameManager::Instance().gameover) return;
    const std::string& marker = other.gameObject().name();
    int level = _ProgressPrefs::GetCurrentLevelNumber();
    if (marker == "ParkingPoint") ParkingStop(level);
    if (marker == "DeliveryPoint") ClosingStop(level);
}

void DeliveryPointScript::ParkingStop(int level) {
    const ParkingRule* rule = MissionTable::Parking(level);
    if (!rule) return;  // this level has no ParkingPoint stops
    GameManager& run = GameManager::Instance();
    if (rule->countsStops) {
        // One counted stop at a time: a second entry before the wait ends is ignored entirely.
        if (onetime) return;
        onetime = true;
        ++run.ParkingCount;
    }
    HoldVan(true);
    SetControlsToZero();
    Run(MissionTable::AtStop(level, Marker::ParkingPoint, run.ParkingCount), false);
    StartRoutine(rule->wait == ParkingWait::ForDeliveryPoint1 ? WaitForDeliveryPoint1()
                                                              : WaitForDeliveryPoint());
}

void DeliveryPointScript::ClosingStop(int level) {
    // Recorded at the entry, so the time-over and fail paths see the win while the dogs still walk.
    GameManager::Instance().win = true;
    HoldVan(true);
    if (GamePlayScript* controller = GamePlayScript::Static) controller->ColorChangeToZero();
    SetControlsCanvas(false);
    const MissionActions& closing = MissionTable::AtStop(level, Marker::DeliveryPoint, 0);
    bool walks =
        std::any_of(closing.begin(), closing.end(), [](const MissionAction& a) { return IsWalk(a.step); });
    Run(closing, true);
    // Without dogs no walk can end the level, so it closes a moment after the arrival.
    if (!walks) Invoke("LevelDialogIn", kDoglessCloseSeconds);
}

Routine DeliveryPointScript::WaitForDeliveryPoint() {
    co_await WaitSeconds(kDogWaitSeconds);
    SetShown(LoadDogs, false);
    HoldVan(false);
    SetControlsToOne();
    AfterStop();
}

Routine DeliveryPointScript::WaitForDeliveryPoint1() {
    co_await WaitSeconds(kDoglessWaitSeconds);
    HoldVan(false);
    SetControlsToOne();
    AfterStop();
}

// The level and the count as they stand when the wait ends, not as they stood at the entry.
void DeliveryPointScript::AfterStop() {
    Run(MissionTable::AfterStop(_ProgressPrefs::GetCurrentLevelNumber(),
                                GameManager::Instance().ParkingCount),
        false);
}

void DeliveryPointScript::LevelDialogIn() {
    Run(MissionTable::ClosingFigures(_ProgressPrefs::GetCurrentLevelNumber()), false);
    GamePlayScript* controller = GamePlayScript::Static;
    if (controller) controller->ColorChangeToZero();
    // On again so the controller's win dialog, under the same canvas, can show.
    SetControlsCanvas(true);
    if (controller) controller->LevelWin();
}

void DeliveryPointScript::moveDeliveryPoint(std::string name, Vec3 pos, Vec3 rot) {
    GameObject* object = engine().FindByName(name);
    if (!object) {
        engine().log().Error("DeliveryPointScript: moveDeliveryPoint found no active object named \"" + name +
                             "\"");
        return;
    }
    object->transform().SetLocalPosition(pos);
    object->transform().SetEulerAngles(rot);
}

void DeliveryPointScript::moveDeliveryPoint(std::string name, float x, float y, float z, float rx, float ry,
                                            float rz) {
    moveDeliveryPoint(std::move(name), Vec3{x, y, z}, Vec3{rx, ry, rz});
}

void DeliveryPointScript::SetControlsToZero() { SetControlsCanvas(false); }
void DeliveryPointScript::SetControlsToOne() { SetControlsCanvas(true); }

void DeliveryPointScript::Run(const MissionActions& actions, bool closing) {
    for (const MissionAction& action : actions) Apply(action, closing);
}

void DeliveryPointScript::Apply(const MissionAction& action, bool closing) {
    switch (action.step) {
        case MissionStep::ClearArrow:
            GameManager::Instance().arrowFollow = false;
            break;
        case MissionStep::ShowLoadDogs:
            SetShown(LoadDogs, true);
            break;
        case MissionStep::HideLoadDogs:
            SetShown(LoadDogs, false);
            break;
        case MissionStep::ShowUnloadDogs:
            SetShown(UnloadDogs, true);
            break;
        case MissionStep::HideUnloadDogs:
            SetShown(UnloadDogs, false);
            break;
        case MissionStep::ShowVanDog:
            SetVanDog(action.dog, true);
            break;
        case MissionStep::HideVanDog:
            SetVanDog(action.dog, false);
            break;
        case MissionStep::HideWalk1:
            if (GameObject* dog = FindDog(kWalk1)) dog->SetActive(false);
            break;
        case MissionStep::ResetWalk2:
            // A walk still under way would carry the dog off again after the reset.
            if (GameObject* dog = FindDog(kWalk2)) {
                engine().tweens().KillAll(*dog);
                dog->transform().SetLocalPosition(kWalk2Start);
            }
            break;
        case MissionStep::ClearOnetime:
            onetime = false;
            break;
        case MissionStep::Move:
            moveDeliveryPoint(action.object, action.place.position, action.place.rotation);
            break;
        case MissionStep::WalkIn:
        case MissionStep::WalkOutTwo:
        case MissionStep::WalkOutOne:
            Walk(action.step, closing);
            break;
    }
}

// The walk animations start first, then the tweens, all linear. When the move closes the level, walk2's
// tween calls LevelDialogIn as it ends.
void DeliveryPointScript::Walk(MissionStep move, bool closing) {
    const Strides& strides = StridesOf(move);
    std::vector<GameObject*> dogs;
    for (const Stride& stride : strides) dogs.push_back(FindDog(stride.dog));
    for (GameObject* dog : dogs)
        if (Animation* walk = dog ? dog->GetComponent<Animation>() : nullptr) walk->Play();
    for (size_t i = 0; i < strides.size(); ++i) {
        if (!dogs[i]) continue;
        TweenBuilder tween = engine().tweens().MoveLocal(*dogs[i], strides[i].to, strides[i].seconds);
        tween.SetEase(Ease::Linear);
        if (closing && i + 1 == strides.size()) tween.OnComplete(gameObject(), "LevelDialogIn");
    }
    // A scene without walk2 would leave the level open for ever: close it when the walk would have ended.
    if (closing && !dogs.back()) Invoke("LevelDialogIn", strides.back().seconds);
}

void DeliveryPointScript::HoldVan(bool held) {
    if (Rigidbody* body = gameObject().GetComponent<Rigidbody>()) {
        body->SetKinematic(held);
    } else {
        engine().log().Error("DeliveryPointScript: the van has no Rigidbody to hold or release");
    }
}

void DeliveryPointScript::SetControlsCanvas(bool on) {
    GamePlayScript* controller = GamePlayScript::Static;
    GameObject* hud = controller ? controller->canvas.get() : nullptr;
    Canvas* canvas = hud ? hud->GetComponent<Canvas>() : nullptr;
    if (!canvas) {
        engine().log().Error("DeliveryPointScript: no GamePlayScript canvas with a Canvas to switch");
        return;
    }
    canvas->SetEnabled(on);
}

void DeliveryPointScript::SetVanDog(int index, bool seated) {
    if (index < 0 || static_cast<size_t>(index) >= VanDogs.size() || !VanDogs[index]) {
        engine().log().Error("DeliveryPointScript: VanDogs has no entry " + std::to_string(index));
        return;
    }
    VanDogs[index]->SetActive(seated);
}

GameObject* DeliveryPointScript::FindDog(const char* name) const {
    GameObject* dog = engine().FindByName(name);
    if (!dog)
        engine().log().Error(std::string("DeliveryPointScript: no active \"") + name +
                             "\" in the dog group on show");
    return dog;
}

}  // namespace kr
