#pragma once
// The pieces of the gameplay scene "2_GamePlay", each built by its own file and wired into the level
// controller by BuildGamePlayScene.
#include <vector>

#include "navigation/road_network.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

class GamePlayScript;

// The driving HUD: the canvas the mission triggers switch on and off, and what sits on it.
struct GamePlayHud {
    GameObject* canvas = nullptr;
    GameObject* gas = nullptr;
    GameObject* brake = nullptr;
    GameObject* steering = nullptr;
    GameObject* pause = nullptr;
    GameObject* timerBg = nullptr;
    GameObject* timerText = nullptr;
    Text* timer = nullptr;
    Toggle* controlSwitch = nullptr;
    std::vector<Ref<Toggle>> hearts;
    GameObject* watchVideoBtn = nullptr;
};
// Buttons call operations of the GamePlayScript on `controller`.
GamePlayHud BuildGamePlayHud(Engine& engine, GameObject& controller);

// The minimap at the HUD's right edge, under the pause button and over the pedals: the roads, the van,
// the marker and the route to it with its length.
void AddMinimap(Engine& engine, GamePlayHud& hud, const RoadNetwork& roads);

// The line that tells how a stop with dogs goes, on a canvas of its own over the HUD (which a stop
// switches off) and under the panels, at the top of the screen below the banner's place.
class DogStopView;
void AddStopLine(Engine& engine, DogStopView& view);

// The panels over the HUD, on a canvas of their own so they stay visible while the HUD is switched off.
struct GamePlayPanels {
    GameObject* canvas = nullptr;
    std::vector<ObjectRef> popups;  // by GamePlayScript::Popup index
    GameObject* loading = nullptr;
    GameObject* nextSelection = nullptr;
    GameObject* nextMenu = nullptr;
    GameObject* nextReplay = nullptr;
    GameObject* tutorial = nullptr;
    GameObject* checkInternet = nullptr;
    GameObject* permissionForAd = nullptr;
    GameObject* youAreRewarded = nullptr;
    std::vector<Ref<Text>> resultTexts;  // the time taken and the best, on each win panel
};
GamePlayPanels BuildGamePlayPanels(Engine& engine, GameObject& controller);

// The loading panel with its three continue buttons, none of them pressable when it first shows.
void BuildLoadingPanel(Engine& engine, GamePlayPanels& panels, GameObject& controller);

// The van's engine, tyres, thump and marker chime; the traffic's horns.
void AddVanSounds(Engine& engine, GameObject& van);
void AddTrafficHorns(Engine& engine, GameObject& traffic);

// The intro dialogs "Level1".."Level8", parked off-screen to the left until the set-up slides one in.
void BuildIntroDialogs(Engine& engine, GameObject& canvas, GameObject& controller);

// The per-level content roots (hidden until their level is set up) with their props.
std::vector<ObjectRef> BuildLevelContent(Engine& engine);

// The small scene behaviours placed around the city: glows, spinners, the level-1 markers, debug spheres.
void BuildSceneProps(Engine& engine);

}  // namespace kr
