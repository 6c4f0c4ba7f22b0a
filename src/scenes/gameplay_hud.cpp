// The driving HUD, laid out against the 1280x720 reference: hearts top-left with the video offer below
// them, the timer top-centre, pause and the steering switch top-right, the wheel bottom-left and the
// pedals bottom-right.
#include <string>

#include "gameplay/Minimap.h"
#include "scenes/city/van.h"
#include "scenes/gameplay_parts.h"
#include "scenes/menu_ui.h"
#include "stops/DogStopView.h"

namespace kr {

using namespace menu_ui;

namespace {

constexpr Color kControl{1, 1, 1, 0.6f};  // half-transparent driving controls
constexpr Color kControlPlate{0.05f, 0.06f, 0.09f, 0.42f};
constexpr Color kHeart{0.93f, 0.2f, 0.3f, 1};
constexpr Color kHudPanel{0.08f, 0.09f, 0.12f, 0.72f};
constexpr int kHearts = 3;

Call On(GameObject& controller, const char* method) { return {&controller, "GamePlayScript", method, {}}; }

void AddHearts(Engine& engine, GameObject& canvas, GamePlayHud& hud) {
    for (int i = 0; i < kHearts; ++i) {
        GameObject& heart =
            Icon(engine, canvas, "Heart" + std::to_string(i + 1),
                 {{0, 1}, {kSafeMargin + 32 + i * 68.0f, -kSafeMargin - 32}, {64, 64}}, "heart", kHeart);
        auto& toggle = heart.AddComponent<Toggle>();
        toggle.isOn = true;
        toggle.interactable = false;  // a display, not a control
        hud.hearts.push_back(&toggle);
    }
}

void AddTimer(Engine& engine, GameObject& canvas, GamePlayHud& hud) {
    // Under the standard banner the level shows at the top.
    hud.timerBg =
        &Box(engine, canvas, "TimerBg", {{0.5f, 1}, {0, -kClearOfBanner - 40}, {232, 80}}, kHudPanel, 24);
    hud.timer = &Label(engine, *hud.timerBg, "TimerText", {{0.5f, 0.5f}, {0, 0}, {220, 72}}, "--:--", 56);
    hud.timerText = &hud.timer->gameObject();
}

void AddButtons(Engine& engine, GameObject& canvas, GameObject& controller, GamePlayHud& hud) {
    hud.pause =
        &IconButton(engine, canvas, "PauseBtn", {{1, 1}, {-kSafeMargin - 40, -kSafeMargin - 40}, {80, 80}},
                    "pause", Palette::kRound, On(controller, "BtnPause"))
             .gameObject();
    // P and the pad's Start press it only while a player could tap it.
    hud.pause->AddComponent<KeyShortcut>().key = DeviceKey::Pause;
    GameObject& switchBox =
        Box(engine, canvas, "ControlSwitch", {{1, 1}, {-kSafeMargin - 40 - 104, -kSafeMargin - 40}, {80, 80}},
            Palette::kRound, 40);
    Icon(engine, switchBox, "Icon", {{0.5f, 0.5f}, {0, 0}, {48, 48}}, "steering_wheel");
    hud.controlSwitch = &switchBox.AddComponent<Toggle>();
    // The handler reads the toggle itself, so the binding passes no argument.
    hud.controlSwitch->onValueChanged.push_back(
        {&controller, "GamePlayScript", "OnControlSwitch", {}, false});
    hud.watchVideoBtn = &TextButton(engine, canvas, "WatchVideoBtn",
                                    {{0, 1}, {kSafeMargin + 90, -kSafeMargin - 112}, {180, 64}}, "+ Lives",
                                    Palette::kGo, On(controller, "WatchVideo"), 30)
                             .gameObject();
    Icon(engine, *hud.watchVideoBtn, "Film", {{0, 0.5f}, {30, 0}, {36, 36}}, "film");
}

// A dark plate under a driving control, so the half-transparent control reads over a bright street;
// it lets touches through to the control.
void ControlPlate(Engine& engine, GameObject& canvas, const std::string& name, const Place& place,
                  float corner) {
    Place plate = place;
    plate.size = {place.size.x + 16, place.size.y + 16};
    Box(engine, canvas, name, plate, kControlPlate, corner).GetComponent<Image>()->raycastTarget = false;
}

void AddDrivingControls(Engine& engine, GameObject& canvas, GamePlayHud& hud) {
    const Place steering{{0, 0}, {kSafeMargin + 110, kSafeMargin + 110}, {220, 220}};
    const Place brake{{1, 0}, {-kSafeMargin - 60 - 150, kSafeMargin + 84}, {120, 140}};
    const Place gas{{1, 0}, {-kSafeMargin - 60, kSafeMargin + 104}, {120, 180}};
    ControlPlate(engine, canvas, "SteeringPlate", steering, 118);
    ControlPlate(engine, canvas, "BrakePlate", brake, 22);
    ControlPlate(engine, canvas, "GasPlate", gas, 22);
    hud.steering = &Icon(engine, canvas, "Steering", steering, "steering_wheel", kControl);
    hud.brake = &Icon(engine, canvas, "Brake", brake, "pedal_brake", kControl);
    hud.gas = &Icon(engine, canvas, "Gas", gas, "pedal_gas", kControl);
    // The driving controls take touches, unlike plain icons.
    for (GameObject* control : {hud.steering, hud.brake, hud.gas})
        control->GetComponent<Image>()->raycastTarget = true;
    // Named under the pedals, inside their plates.
    Label(engine, *hud.brake, "Caption", {{0.5f, 0}, {0, -2}, {120, 30}}, "BRAKE", 24);
    Label(engine, *hud.gas, "Caption", {{0.5f, 0}, {0, -2}, {120, 30}}, "GAS", 24);
}

}  // namespace

void AddMinimap(Engine& engine, GamePlayHud& hud, const RoadNetwork& roads) {
    constexpr float kRadius = 112;
    // Clear of the pause and switch buttons above (their bottom is 104 px down) and of the gas pedal below.
    const float top = kSafeMargin + 80 + 28;
    GameObject& map =
        Widget(engine, *hud.canvas, "Minimap",
               {{1, 1}, {-kSafeMargin - 6 - kRadius, -top - kRadius}, {2 * kRadius, 2 * kRadius}});
    auto& minimap = map.AddComponent<Minimap>();
    minimap.radiusPx = kRadius;
    minimap.parkingColour = kParkingBlue;
    minimap.deliveryColour = kDeliveryGold;
    minimap.SetRoads(roads);
    GameObject& pill =
        Box(engine, *hud.canvas, "MinimapDistance",
            {{1, 1}, {-kSafeMargin - 6 - kRadius, -top - 2 * kRadius - 30}, {132, 42}}, kHudPanel, 21);
    minimap.distanceText = &Label(engine, pill, "Metres", {{0.5f, 0.5f}, {0, 0}, {124, 38}}, "", 28);
}

void AddStopLine(Engine& engine, DogStopView& view) {
    GameObject& canvas = AddCanvas(engine, "StopCanvas", 5);
    GameObject& pill =
        Box(engine, canvas, "StopLine", {{0.5f, 1}, {0, -kSafeMargin - 120}, {440, 68}}, kHudPanel, 34);
    view.line = &Label(engine, pill, "Text", {{0.5f, 0.5f}, {0, 0}, {420, 60}}, "", 38);
    view.linePanel = &pill;
    pill.SetActive(false);
}

GamePlayHud BuildGamePlayHud(Engine& engine, GameObject& controller) {
    GamePlayHud hud;
    GameObject& canvas = AddCanvas(engine, "HUDCanvas", 0);
    hud.canvas = &canvas;
    AddHearts(engine, canvas, hud);
    AddTimer(engine, canvas, hud);
    AddButtons(engine, canvas, controller, hud);
    AddDrivingControls(engine, canvas, hud);
    return hud;
}

}  // namespace kr
