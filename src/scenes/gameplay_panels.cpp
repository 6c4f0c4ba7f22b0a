// The panels of the gameplay scene: the outcome and pause panels by popups index, the rate-us prompt,
// the first-play tutorial and the rewarded refill's three dialogs. Green buttons go on, red ones leave,
// grey ones cancel.
#include <string>

#include "gameplay/GamePlayScript.h"
#include "gameplay/HowToDrive.h"
#include "scenes/gameplay_parts.h"
#include "scenes/menu_ui.h"

namespace kr {

using namespace menu_ui;

namespace {

// The default panel fits two buttons: 2 × 240 plus a gap of 16 is 496 of its 620. Three need 752,
// so panels with three pass a wider size.
constexpr Vec2 kPanelSize{620, 420};
constexpr Vec2 kButtonSize{240, 80};

// Binds a button to a controller operation by its name as a string. The compiler can't check that
// name, so renaming a GamePlayScript operation means changing the strings here too.
Call On(GameObject& controller, const char* method) { return {&controller, "GamePlayScript", method, {}}; }

// The strings are held as bare pointers and not owned. The entries in this file use literals,
// which last as long as the program.
struct PanelButton {
    const char* name;
    const char* caption;
    Color color;
    const char* method;
};

// A panel with a line of text and a row of buttons along its bottom.
GameObject& DialogPanel(Engine& engine, GameObject& canvas, GameObject& controller, const std::string& name,
                        const std::string& title, const std::string& message,
                        std::initializer_list<PanelButton> buttons, Vec2 size = kPanelSize) {
    Panel panel = AddPanel(engine, canvas, name, size, title, kClearOfMediumRectangle);
    Text& text = Label(engine, panel.body, "Message", {{0.5f, 0.5f}, {0, 30}, {size.x - 60, 120}}, message,
                       32, Palette::kBodyText);
    text.bold = false;
    const float gap = 16;
    // The row is centred on the panel and x is the centre of the current button. Two buttons give
    // a width of 496 and centres at -128 and 128; three give 752 and centres at -256, 0 and 256.
    const float rowWidth = buttons.size() * kButtonSize.x + (buttons.size() - 1) * gap;
    float x = -rowWidth / 2 + kButtonSize.x / 2;
    for (const PanelButton& b : buttons) {
        TextButton(engine, panel.body, b.name, {{0.5f, 0}, {x, 40 + kButtonSize.y / 2}, kButtonSize},
                   b.caption, b.color, On(controller, b.method), 34);
        x += kButtonSize.x + gap;
    }
    return panel.root;
}

// The line of the win panels that shows the time taken and the level's best, between the message and
// the buttons.
Text& ResultLine(Engine& engine, GameObject& panel) {
    GameObject* body = panel.FindChild("Body");
    // The message box reaches from -30 to 90 around the middle and this one from -90 to -30, so
    // they meet without overlapping. At 760 wide it suits only the 820 panels. It starts empty;
    // the scene hands these texts to BestRun.
    Text& text = Label(engine, body ? *body : panel, "Result", {{0.5f, 0.5f}, {0, -60}, {760, 60}}, "", 26,
                       Palette::kAccent);
    return text;
}

}  // namespace

GamePlayPanels BuildGamePlayPanels(Engine& engine, GameObject& controller) {
    GamePlayPanels p;
    GameObject& canvas = AddCanvas(engine, "PanelsCanvas", 10);
    p.canvas = &canvas;
    // These descriptions are shared, but each panel builds its own buttons from them. The name
    // "ResumeBtn" is looked up again below to attach the pause key, so both places must agree.
    const PanelButton resume{"ResumeBtn", "Resume", Palette::kGo, "BtnResume"};
    const PanelButton replay{"ReplayBtn", "Replay", Palette::kRound, "BtnReplay"};
    const PanelButton menu{"MenuBtn", "Menu", Palette::kLeave, "BtnMenu"};
    const PanelButton next{"NextBtn", "Next", Palette::kGo, "BtnNextLevel"};
    const Vec2 wide{820, 420};
    GameObject& pausePanel = DialogPanel(engine, canvas, controller, "PausePanel", "Paused",
                                         "Take a breath. The dogs will wait.", {resume, replay, menu}, wide);
    // The pause key that opened the panel closes it again, through its Resume.
    pausePanel.FindChild("ResumeBtn")->AddComponent<KeyShortcut>().key = DeviceKey::Pause;
    // The order is a contract: an entry's position is its GamePlayScript::Popup index, so
    // inserting or moving a panel means changing that enumeration as well.
    p.popups = {
        &pausePanel,
        &DialogPanel(engine, canvas, controller, "LevelFailedPanel", "Level Failed", "The van turned over.",
                     {replay, menu}),
        &DialogPanel(engine, canvas, controller, "LevelCompletePanel", "Level Complete!",
                     "Every dog is where it belongs.", {next, replay, menu}, wide),
        &DialogPanel(engine, canvas, controller, "GameCompletePanel", "All Levels Complete!",
                     "You finished every mission of the K9 unit.",
                     {{"LevelsBtn", "Levels", Palette::kGo, "BtnNextLevel"}, replay, menu}, wide),
        &DialogPanel(engine, canvas, controller, "TimeOverPanel", "Time Over",
                     "The clock ran out before the job was done.", {replay, menu}),
        &DialogPanel(engine, canvas, controller, "RateUsPanel", "Enjoying Kennel Run?",
                     "Tell us with a rating in the store.",
                     {{"RateBtn", "Rate", Palette::kGo, "BtnRateUs"},
                      {"NoBtn", "Not now", Palette::kCancel, "BtnNo"}}),
    };
    // Runs after popups is filled, since it finds the win panels by index. The texts end up in the
    // loop's order: the ordinary win first, the last level's win second.
    for (int win : {GamePlayScript::kComplete, GamePlayScript::kCompleteLast})
        p.resultTexts.push_back(&ResultLine(engine, *p.popups[size_t(win)].get()));
    // The refill dialogs stay out of popups; the controller gets each through a field of its own.
    p.permissionForAd = &DialogPanel(engine, canvas, controller, "PermissionForAd", "Refill Hearts",
                                     "Watch a short video to refill your hearts?",
                                     {{"YesBtn", "Watch", Palette::kGo, "WatchVideo_yes"},
                                      {"NoBtn", "No", Palette::kCancel, "WatchVideo_No"}});
    p.checkInternet = &DialogPanel(engine, canvas, controller, "CheckInternet", "No Video",
                                   "No video could be shown. Check your connection.",
                                   {{"OkBtn", "OK", Palette::kGo, "Ok_CheckInternet"}});
    p.youAreRewarded =
        &DialogPanel(engine, canvas, controller, "youAreRewarded", "Hearts Refilled",
                     "Your van is as good as new.", {{"OkBtn", "OK", Palette::kGo, "ok_RewardedPannel"}});
    // Built without DialogPanel, which returns only the root, because HowToDrive needs the message
    // label itself.
    Panel tutorial =
        AddPanel(engine, canvas, "TutorialPanel", {820, 430}, "How to Drive", kClearOfMediumRectangle);
    Text& howTo = Label(engine, tutorial.body, "Message", {{0.5f, 0.5f}, {0, 12}, {760, 196}}, "", 30,
                        Palette::kBodyText);
    howTo.bold = false;
    // HowToDrive gets the label's address, so the label must stay in place as long as this
    // component uses it.
    tutorial.root.AddComponent<HowToDrive>().message = &howTo;
    TextButton(engine, tutorial.body, "TutorialSkipBtn",
               {{0.5f, 0}, {0, 40 + kButtonSize.y / 2}, kButtonSize}, "Skip", Palette::kGo,
               On(controller, "OnTutorialSkip"), 34);
    p.tutorial = &tutorial.root;
    // The loading panel and its three next buttons are still null here. The panels go in by
    // reference so that the builder can fill them in, which must happen before the return because
    // the scene copies those pointers into the controller.
    BuildLoadingPanel(engine, p, controller);
    return p;
}

}  // namespace kr
