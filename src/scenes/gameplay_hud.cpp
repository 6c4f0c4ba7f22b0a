// The driving HUD, laid out against the 1280x720 reference: hearts top-left with the video offer below
// them, the timer top-centre, pause and the steering switch top-right, the wheel bottom-left and the
// pedals bottom-right.
#include <string>

#include "scenes/gameplay_parts.h"
#include "scenes/menu_ui.h"

namespace kr {

using namespace menu_ui;

namespace {

constexpr Color kControl{1, 1, 1, 0.45f};  // half-transparent driving controls
constexpr Color kHeart{0.93f, 0.2f, 0.3f, 1};
constexpr Color kHudPanel{0.08f, 0.09f, 0.12f, 0.72f};
constexpr int kHearts = 3;

Call On(GameObject& controller, const char* method) { return {&controller, "GamePlayScript", method, {}}; }

void AddHearts(Engine& engine, GameObject& canvas, GamePlayHud& hud) {
    for (int i = 0; i < kHearts; ++i) {
        GameObject& heart = Icon(engine, canvas, "Heart" + std::to_string(i + 1),
                                 {{0, 1}, {kSafeMargin + 32 + i * 68.0f, -kSafeMargin - 32}, {64, 64}}, "heart", kHeart);
        auto& toggle = heart.AddComponent<Toggle>();
        toggle.isOn = true;
        toggle.interactable = false;  // a display, not a control
        hud.hearts.push_back(&toggle);
    }
}

void AddTimer(Engine& engine, GameObject& canvas, GamePlayHud& hud) {
    // Under the standard banner the level shows at the top.
    hud.timerBg = &Box(engine, canvas, "TimerBg", {{0.5f, 1}, {0, -kClearOfBanner - 40}, {232, 80}}, kHudPanel, 24);
    hud.timer = &Label(engine, *hud.timerBg, "TimerText", {{0.5f, 0.5f}, {0, 0}, {220, 72}}, "--:--", 56);
    hud.timerText = &hud.timer->gameObject();
}

void AddButtons(Engine& engine, GameObject& canvas, GameObject& controller, GamePlayHud& hud) {
    hud.pause = &IconButton(engine, canvas, "PauseBtn", {{1, 1}, {-kSafeMargin - 40, -kSafeMargin - 40}, {80, 80}},
                            "pause", Palette::kRound, On(controller, "BtnPause"))
                     .gameObject();
    // P and the pad's Start press it only while a player could tap it.
    hud.pause->AddComponent<KeyShortcut>().key = DeviceKey::Pause;
    GameObject& switchBox = Box(engine, canvas, "ControlSwitch",
                                {{1, 1}, {-kSafeMargin - 40 - 104, -kSafeMargin - 40}, {80, 80}}, Palette::kRound, 40);
    Icon(engine, switchBox, "Icon", {{0.5f, 0.5f}, {0, 0}, {48, 48}}, "steering_wheel");
    hud.controlSwitch = &switchBox.AddComponent<Toggle>();
    // The handler reads the toggle itself, so the binding passes no argument.
    hud.controlSwitch->onValueChanged.push_back({&controller, "GamePlayScript", "OnControlSwitch", {}, false});
    hud.watchVideoBtn = &TextButton(engine, canvas, "WatchVideoBtn", {{0, 1}, {kSafeMargin + 90, -kSafeMargin - 112}, {180, 64}},
                                    "+ Lives", Palette::kGo, On(controller, "WatchVideo"), 30)
                             .gameObject();
    Icon(engine, *hud.watchVideoBtn, "Film", {{0, 0.5f}, {30, 0}, {36, 36}}, "film");
}

void AddDrivingControls(Engine& engine, GameObject& canvas, GamePlayHud& hud) {
    hud.steering = &Icon(engine, canvas, "Steering", {{0, 0}, {kSafeMargin + 110, kSafeMargin + 110}, {220, 220}},
                         "steering_wheel", kControl);
    hud.brake = &Icon(engine, canvas, "Brake", {{1, 0}, {-kSafeMargin - 60 - 150, kSafeMargin + 70}, {120, 140}},
                      "pedal_brake", kControl);
    hud.gas = &Icon(engine, canvas, "Gas", {{1, 0}, {-kSafeMargin - 60, kSafeMargin + 90}, {120, 180}}, "pedal_gas",
                    kControl);
    // The driving controls take touches, unlike plain icons.
    for (GameObject* control : {hud.steering, hud.brake, hud.gas}) control->GetComponent<Image>()->raycastTarget = true;
}

}  // namespace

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
