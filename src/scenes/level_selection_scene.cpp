// "1_LevelSelection": eight numbered tiles in two rows with a padlock over the locked ones, Start and
// Back, and the loading panel whose Next button opens the level. Behind them a scrolling background
// with two particle effects.
#include <string>

#include "gameplay/LevelTable.h"
#include "menus/ArrowEffect.h"
#include "menus/DownArrowEffect.h"
#include "menus/LevelSelection.h"
#include "menus/UISlideIn.h"
#include "menus/UI_SlideIn.h"
#include "menus/bgScrollling.h"
#include "platform/render.h"
#include "scenes/menu_ui.h"
#include "scenes/scenes.h"
#include "scenes/settings_panel.h"

namespace kr {

using namespace menu_ui;

namespace {

// From the top down, clear of the medium rectangle this screen shows: the title, two rows of tiles, and
// Start above the bottom margin (reference pixels).
constexpr float kTitleHeight = 56;
constexpr float kTile = 130, kTileGap = 14;
constexpr float kStartHeight = 80;
constexpr float kTitleTop = kClearOfMediumRectangle;
constexpr float kGridTop = kTitleTop + kTitleHeight + 10;
constexpr float kGridCentreY = 360 - kGridTop - kTile - kTileGap / 2;  // from the screen's middle

Camera& AddCamera(Engine& engine) {
    GameObject& o = engine.CreateObject("Main Camera");
    o.SetTag("MainCamera");
    o.transform().SetPosition({0, 0, -10});
    return o.AddComponent<Camera>();
}

// A textured wall filling the view behind everything, and the two particle effects the scroller starts.
void AddBackground(Engine& engine) {
    // A soft scrolling pattern and sparks: half the resolution is enough behind the tiles.
    engine.renderSettings().backdropScale = 0.5f;
    engine.renderSettings().backdropFrames = 3;
    GameObject& wall = engine.CreateObject("Background");
    wall.transform().SetPosition({0, 0, 8});
    // Wide enough for a screen of 2.6:1 (2400x1080 is 2.2:1), as tall as keeps its checks square.
    wall.transform().SetLocalScale({60, 34.7f, 1});
    auto& mesh = wall.AddComponent<MeshRenderer>();
    mesh.shape = MeshShape::Quad;
    mesh.unlit = true;
    mesh.sharedMaterial()->texture = "checker";
    mesh.sharedMaterial()->color = {0.25f, 0.45f, 0.8f, 1};
    wall.AddComponent<bgScrollling>().speed = 0.05f;

    struct Effect {
        const char* name;
        Vec3 at;
        Color color;
    };
    for (const Effect& e : {Effect{"collision", {-9, -5, 0}, {1, 0.85f, 0.3f, 1}},
                            Effect{"partical1", {9, -5, 0}, {0.6f, 0.85f, 1, 1}}}) {
        GameObject& o = engine.CreateObject(e.name);
        o.transform().SetPosition(e.at);
        auto& particles = o.AddComponent<ParticleSystem>();
        particles.startColor = e.color;
        particles.endColor = {e.color.r, e.color.g, e.color.b, 0};
        particles.rate = 12;
    }
}

// Two rows of four tiles; each tile's padlock is its child, so a tap on the lock still picks the tile.
void AddTiles(Engine& engine, GameObject& canvas, GameObject& controller, LevelSelection& selection) {
    GameObject& grid =
        Widget(engine, canvas, "LevelGrid",
               {{0.5f, 0.5f}, {0, kGridCentreY}, {4 * kTile + 3 * kTileGap, 2 * kTile + kTileGap}});
    grid.AddComponent<UI_SlideIn>().slideType = SlideType::FromLeft;
    for (int i = 0; i < LevelTable::kCount; ++i) {
        const int level = i + 1;
        const float step = kTile + kTileGap;
        const Vec2 at{(static_cast<float>(i % 4) - 1.5f) * step, i < 4 ? step / 2 : -step / 2};
        Button& tile = TextButton(engine, grid, "Level" + std::to_string(level),
                                  {{0.5f, 0.5f}, at, {kTile, kTile}}, std::to_string(level), Palette::kTile,
                                  {&controller, "LevelSelection", "BtnLevel", {Value::Int(level)}}, 76);
        tile.gameObject().GetComponent<Image>()->cornerRadius = 22;
        GameObject& lock = Box(engine, tile.gameObject(), "Lock" + std::to_string(level),
                               {{0.5f, 0.5f}, {0, 0}, {kTile, kTile}}, Palette::kLockCover, 22);
        Icon(engine, lock, "Padlock", {{0.5f, 0.5f}, {0, 0}, {kTile * 0.55f, kTile * 0.55f}}, "padlock");
        selection.levels.push_back(&tile.gameObject());
        selection.locks.push_back(&lock);
    }
}

GameObject& AddLoadingPanel(Engine& engine, GameObject& canvas, GameObject& controller,
                            LevelSelection& selection) {
    Panel panel = AddPanel(engine, canvas, "LoadingPanel", {640, 380}, "Loading", kClearOfMediumRectangle);
    panel.root.GetComponent<Canvas>()->sortingOrder = kCoverSortingOrder;
    Icon(engine, panel.body, "Spinner", {{0.5f, 0.5f}, {0, 50}, {96, 96}}, "spinner");
    Label(engine, panel.body, "LoadingText", {{0.5f, 0.5f}, {0, -30}, {560, 48}}, "Get ready, officer!", 32,
          Palette::kBodyText);
    Button& next = TextButton(engine, panel.body, "NextButton", {{0.5f, 0}, {0, 72}, {280, 96}}, "NEXT",
                              Palette::kGo, {&controller, "LevelSelection", "NextButtonPressed"});
    next.interactable = false;
    selection.NextButton = &next;
    panel.body.AddComponent<UISlideIn>().slideType = SlideType::FromRight;
    return panel.root;
}

}  // namespace

void BuildLevelSelectionScene(Engine& engine) {
    const Camera& camera = AddCamera(engine);
    AddBackground(engine);
    GameObject& canvas = AddCanvas(engine, "LevelSelectionCanvas");
    // A run that starts here (a scenario's `load`) still gets a manager with a panel.
    AddSoundsManagerWithPanel(engine, canvas);

    GameObject& controller = engine.CreateObject("LevelSelection");
    auto& selection = controller.AddComponent<LevelSelection>();
    Label(engine, canvas, "Title", {{0.5f, 1}, {0, -(kTitleTop + kTitleHeight / 2)}, {900, kTitleHeight}},
          "SELECT LEVEL", 52, Palette::kAccent);
    AddTiles(engine, canvas, controller, selection);
    const float corner = kSafeMargin + 48;
    IconButton(engine, canvas, "BtnBack", {{0, 1}, {corner, -corner}, {96, 96}}, "back", Palette::kLeave,
               {&controller, "LevelSelection", "BtnBack"});
    Button& start = TextButton(engine, canvas, "BtnStart",
                               {{0.5f, 0}, {0, kSafeMargin + kStartHeight / 2}, {320, kStartHeight}}, "START",
                               Palette::kGo, {&controller, "LevelSelection", "BtnStart"}, 48);
    start.gameObject().AddComponent<ArrowEffect>();
    // Beside Start, pointing at it: the tiles fill the space above it.
    WorldSprite(engine, camera, "StartArrow", {640 + 220, kSafeMargin + kStartHeight / 2}, 56, "arrow_left",
                Palette::kAccent)
        .AddComponent<DownArrowEffect>();
    selection.loadingMenu = &AddLoadingPanel(engine, canvas, controller, selection);
}

}  // namespace kr
