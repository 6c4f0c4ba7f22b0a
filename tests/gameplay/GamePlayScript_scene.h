/*
 * Builds three scenes in code and hands them to the engine, which runs the gameplay builder when
 * scene 2 is loaded. The builder makes each object, then stores its address in the controller or
 * mission field that uses it, so no field is filled by a search. The "Level1" to "Level8" dialogs
 * and the two markers have no field and are reached by name. Register the scenes before calling
 * Boot, because Boot(2) picks a scene by its position in the registration order.
 */
#pragma once
// A bare gameplay scene for the level controller's tests: plain objects in place of the city, the van and
// the HUD, wired into a GamePlayScript as the real scene wires them. Build order as in the game:
// 0 "0_MainMenu", 1 "1_LevelSelection" (both empty), 2 "2_GamePlay".
#include <string>

#include "gameplay/DeliveryPointScript.h"
#include "gameplay/GamePlayScript.h"
#include "gameplay/LevelTable.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace kr::testing {

// Rest position of a dialog before it slides in; a dialog still here was never moved.
inline constexpr Vec3 kDialogParked{-20, 0, 0};

inline GameObject& Hidden(Engine& engine, const std::string& name, GameObject* parent = nullptr) {
    GameObject& o = engine.CreateObject(name, parent);
    o.SetActive(false);
    return o;
}

inline void BuildBareGamePlay(Engine& engine) {
    GameObject& van = engine.CreateObject("Police_Van");
    van.AddComponent<VehicleController>();
    auto& mission = van.AddComponent<DeliveryPointScript>();
    // Inactive children of the van; placing level 2 switches on the first two.
    for (int i = 0; i < 3; ++i)
        mission.VanDogs.push_back(&Hidden(engine, "VanDog" + std::to_string(i), &van));
    engine.CreateObject("ParkingPoint");
    engine.CreateObject("DeliveryPoint");

    GameObject& root = engine.CreateObject("GamePlay");
    auto& gps = root.AddComponent<GamePlayScript>();
    gps.Truck = &van;
    GameObject& hud = engine.CreateObject("HUD");
    hud.AddComponent<Canvas>();
    gps.canvas = &hud;
    gps.timer = &engine.CreateObject("Timer", &hud).AddComponent<Text>();
    // The order is the contract: GamePlayScript's panel constants index this list.
    for (const char* name : {"Pause", "Failed", "Complete", "CompleteLast", "TimeOver", "RateUs"})
        gps.popups.push_back(&Hidden(engine, name));
    // Levels count from 1 but LPlay from 0, so level 1 uses LPlay[0].
    for (int level = 1; level <= LevelTable::kCount; ++level) {
        gps.LPlay.push_back(&Hidden(engine, "LPlay" + std::to_string(level)));
        engine.CreateObject("Level" + std::to_string(level)).transform().SetLocalPosition(kDialogParked);
    }
    gps.Tutorial = &Hidden(engine, "Tutorial");
    GameObject& loading = Hidden(engine, "Loading");
    gps.loading = &loading;
    // Buttons are bound by class and method name as strings, so renaming a method means changing
    // its string here. They start unpressable, and the controller enables them after its wait.
    auto continueButton = [&](const char* name, const char* method) {
        GameObject& o = Hidden(engine, name, &loading);
        auto& b = o.AddComponent<Button>();
        b.interactable = false;
        b.Bind(root, "GamePlayScript", method);
        return &o;
    };
    gps.LoadingNextBtn_Selection = continueButton("NextSelection", "LoadingNextBtnForSelection");
    gps.LoadingNextBtn_MainMenu = continueButton("NextMenu", "LoadingNextBtnForMenu");
    gps.LoadingNextBtn_Replay = continueButton("NextReplay", "LoadingNextButtonForReplay");
    auto& toggle = engine.CreateObject("ControlSwitch", &hud).AddComponent<Toggle>();
    toggle.onValueChanged.push_back({&root, "GamePlayScript", "OnControlSwitch", {}, false});
    gps.ControlSwitch = &toggle;
}

inline void EmptyScene(Engine& engine) { engine.CreateObject("Empty"); }

inline void RegisterBareScenes(Engine& engine) {
    engine.AddScene("0_MainMenu", &EmptyScene);
    engine.AddScene("1_LevelSelection", &EmptyScene);
    engine.AddScene("2_GamePlay", &BuildBareGamePlay);
}

}  // namespace kr::testing
