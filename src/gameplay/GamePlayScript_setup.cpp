// Level set-up, the intro dialog, the first-play tutorial and the steering modes.
#include <string>
#include <utility>

#include "core/GameManager.h"
#include "gameplay/DeliveryPointScript.h"
#include "gameplay/GamePlayScript.h"
#include "gameplay/GamePlayScript_services.h"
#include "gameplay/LevelTable.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/vehicle.h"

namespace kr {

namespace {

std::string IntroDialogName(int level) { return "Level" + std::to_string(level); }

// Level 2 begins with two dogs already riding in the van.
void SeatFirstTwoDogs(Engine& engine) {
    GameObject* van = engine.FindByName("Police_Van");
    if (!van) return;
    auto* mission = van->GetComponent<DeliveryPointScript>();
    if (!mission) return;
    for (size_t i = 0; i < 2 && i < mission->VanDogs.size(); ++i)
        if (GameObject* dog = mission->VanDogs[i].get()) dog->SetActive(true);
}

}  // namespace

float GamePlayScript::TimeLimit(int level) {
    const LevelRow* row = LevelTable::Find(level);
    return row ? row->timeLimit : 0;
}

void GamePlayScript::Positioning() {
    const int level = CurrentLevel();
    const LevelRow* found = LevelTable::Find(level);
    if (!found) return;
    const LevelRow& row = *found;
    Count = row.timeLimit;
    if (row.arrowToParking) GameManager::Instance().arrowFollow = true;
    if (GameObject* dialog = engine().FindByName(IntroDialogName(level))) {
        engine().tweens().MoveLocalX(*dialog, 0, 1).SetEase(Ease::Linear);
        engine().tweens().MoveLocalY(*dialog, 0, 1).SetEase(Ease::Linear);
    }
    if (GameObject* van = Truck.get()) {
        van->transform().SetLocalPosition(row.start + Vec3{0, LevelTable::kVanHeight, 0});
        van->transform().SetLocalEulerAngles({0, row.heading, 0});
    }
    moveDeliveryPoint(row.firstStop, row.stopPosition, row.stopRotation);
    if (level == 2) SeatFirstTwoDogs(engine());
    if (level - 1 < static_cast<int>(LPlay.size())) SetShown(LPlay[level - 1], true);
}

// The object is looked up again before the rotation, as a marker may be replaced between the two steps.
void GamePlayScript::moveDeliveryPoint(std::string name, Vec3 pos, Vec3 rot) {
    GameObject* target = engine().FindByName(name);
    if (!target) return;
    target->transform().SetLocalPosition(pos);
    if (GameObject* again = engine().FindByName(name)) again->transform().SetEulerAngles(rot);
}

void GamePlayScript::moveDeliveryPoint(std::string name, float x, float y, float z, float rx, float ry,
                                       float rz) {
    moveDeliveryPoint(std::move(name), Vec3{x, y, z}, Vec3{rx, ry, rz});
}

// Unfreezes at once; the slide-out's completion unfreezes a second time, which changes nothing more.
void GamePlayScript::BtnOk() {
    onetime = false;
    const int level = CurrentLevel();
    if (LevelTable::IsLevel(level))
        if (GameObject* dialog = engine().FindByName(IntroDialogName(level))) {
            engine().tweens().MoveLocalX(*dialog, 0, 0.2).SetEase(Ease::Linear);
            engine()
                .tweens()
                .MoveLocalY(*dialog, 10, 0.2)
                .SetEase(Ease::Linear)
                .OnComplete(gameObject(), "ColorChangeToOne");
        }
    ColorChangeToOne();
}

void GamePlayScript::OnTutorial() { SetShown(Tutorial, true); }

Routine GamePlayScript::OnTutorialTime() {
    co_await WaitSeconds(kTutorialSeconds);
    tutorialRoutine_ = 0;
    OnTutorialSkip();
}

// Public so a scene control may end the tutorial early; the routine still calls it when its time is up,
// which runs the set-up again.
void GamePlayScript::OnTutorialSkip() {
    // The skip button ends the tutorial early for good: a wait left running would set the level up a
    // second time when its 5 s are up, putting back a van the player may already be driving.
    if (tutorialRoutine_) StopRoutine(std::exchange(tutorialRoutine_, 0));
    SetShown(Tutorial, false);
    Positioning();
    engine().store().SetInt("Tutorial", 1);
}

void GamePlayScript::OnControlSwitch() {
    const Toggle* toggle = ControlSwitch.get();
    if (toggle && toggle->isOn)
        ControlBtn();
    else
        Steer();
    gameplay::Cue(SoundsLocation::ButtonSound);
}

void GamePlayScript::ControlBtn() { VehicleController::SetControlMode(ControlMode::TouchButtons); }

void GamePlayScript::Steer() { VehicleController::SetControlMode(ControlMode::SteeringWheel); }

}  // namespace kr
