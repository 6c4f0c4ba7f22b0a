// The loading panel and the levels' intro dialogs.
//
// The intro dialogs sit under a holder scaled so that one of its units is 72 reference pixels (a tenth of
// the screen's height): the level set-up slides a dialog from its parked place to (0, 0) and its OK
// slides it to (0, 10), a whole screen up and out of view. The dialogs scale themselves back down, so
// what is inside them is laid out in reference pixels like every other panel.
#include <string>

#include "gameplay/LevelTable.h"
#include "props/AutoActive.h"
#include "props/DialogDim.h"
#include "props/RotateScript.h"
#include "scenes/gameplay_parts.h"
#include "scenes/menu_ui.h"

namespace kr {

using namespace menu_ui;

namespace {

constexpr float kUnit = 72;               // reference pixels per unit of the dialogs' holder
constexpr Vec3 kDialogParked{-20, 0, 0};  // holder units: a screen and a half to the left

GameObject& ContinueButton(Engine& engine, GameObject& body, GameObject& controller, const char* name,
                           const char* method) {
    Button& button = TextButton(engine, body, name, {{0.5f, 0}, {0, 90}, {320, 88}}, "Continue", Palette::kGo,
                                {&controller, "GamePlayScript", method, {}}, 40);
    button.interactable = false;  // the leave button's routine makes it pressable after 7 s
    return button.gameObject();
}

}  // namespace

void BuildLoadingPanel(Engine& engine, GamePlayPanels& panels, GameObject& controller) {
    GameObject& root = FullScreen(engine, *panels.canvas, "LoadingPanel");
    // Over the panel that led here (pause, outcome), which stays open until the next scene.
    root.AddComponent<Canvas>().sortingOrder = kCoverSortingOrder;
    auto& backdrop = root.AddComponent<Image>();
    backdrop.color = {0.07f, 0.09f, 0.14f, 1};
    // Clear of the medium rectangle the ways out show at the top.
    Label(engine, root, "Title", {{0.5f, 1}, {0, -kClearOfMediumRectangle - 45}, {800, 90}}, "Loading...", 64,
          Palette::kAccent);
    GameObject& spinner = Icon(engine, root, "Spinner", {{0.5f, 0.5f}, {0, -70}, {120, 120}}, "spinner");
    spinner.AddComponent<RotateScript>();
    Text& tip =
        Label(engine, root, "Tip", {{0.5f, 0.5f}, {0, -170}, {900, 60}},
              "Tip: brake before the corners, dogs do not like a rough ride.", 28, Palette::kBodyText);
    tip.bold = false;
    tip.gameObject().SetActive(false);
    // The tip comes up a moment after the panel, so a quick continue never flashes it.
    auto& showTip = root.AddComponent<AutoActive>();
    showTip.TargetObj = &tip.gameObject();
    showTip.Delay = 2;
    panels.nextSelection =
        &ContinueButton(engine, root, controller, "LoadingNextBtn_Selection", "LoadingNextBtnForSelection");
    panels.nextMenu =
        &ContinueButton(engine, root, controller, "LoadingNextBtn_MainMenu", "LoadingNextBtnForMenu");
    panels.nextReplay =
        &ContinueButton(engine, root, controller, "LoadingNextBtn_Replay", "LoadingNextButtonForReplay");
    root.SetActive(false);
    panels.loading = &root;
}

void BuildIntroDialogs(Engine& engine, GameObject& canvas, GameObject& controller) {
    // Made before the dialogs, so it draws under them and over what the canvas drew before.
    GameObject& dim = FullScreen(engine, canvas, "IntroDim");
    auto& shade = dim.AddComponent<Image>();
    shade.sprite = "dim";
    shade.color = {0, 0, 0, 0};
    shade.raycastTarget = false;
    auto& dimmer = dim.AddComponent<DialogDim>();
    GameObject& holder =
        Widget(engine, canvas, "IntroDialogs", {{0.5f, 0.5f}, {0, 0}, {1280 / kUnit, 720 / kUnit}});
    holder.transform().SetLocalScale({kUnit, kUnit, 1});
    for (int level = 1; level <= LevelTable::kCount; ++level) {
        const std::string name = "Level" + std::to_string(level);
        GameObject& dialog =
            Widget(engine, holder, name, {{0.5f, 0.5f}, {kDialogParked.x, kDialogParked.y}, {680, 400}});
        dialog.transform().SetLocalScale({1 / kUnit, 1 / kUnit, 1});
        dimmer.Dialogs.emplace_back(&dialog);
        Box(engine, dialog, "Shadow", {{0.5f, 0.5f}, {6, -8}, {680, 400}}, Palette::kShadow, 24);
        GameObject& body =
            Box(engine, dialog, "Body", {{0.5f, 0.5f}, {0, 0}, {680, 400}}, Palette::kPanel, 24);
        GameObject& bar =
            Box(engine, body, "TitleBar", {{0.5f, 1}, {0, -44}, {656, 64}}, Palette::kTitleBar, 16);
        Label(engine, bar, "Title", {{0.5f, 0.5f}, {0, 0}, {640, 56}}, "Level " + std::to_string(level), 40);
        Text& mission = Label(engine, body, "Mission", {{0.5f, 0.5f}, {0, 20}, {600, 140}},
                              LevelTable::Find(level)->intro, 32, Palette::kBodyText);
        mission.bold = false;
        TextButton(engine, body, name + "_OK", {{0.5f, 0}, {0, 80}, {240, 84}}, "OK", Palette::kGo,
                   {&controller, "GamePlayScript", "BtnOk", {}}, 40);
    }
}

}  // namespace kr
