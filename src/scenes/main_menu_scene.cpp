// "0_MainMenu": a city skyline under a slowly turning sky, the title, Play as the biggest button,
// settings, privacy and rate buttons along the bottom, and the privacy-policy panel, exit dialog and
// settings panel over it.
#include "menus/BlinkEffect.h"
#include "menus/ButtonEffect.h"
#include "menus/LeftArrowEffect.h"
#include "menus/MainMenu.h"
#include "menus/ScrollScript.h"
#include "menus/UISlideIn.h"
#include "menus/UI_SlideIn.h"
#include "platform/render.h"
#include "scenes/crosspromo_builder.h"
#include "scenes/menu_ui.h"
#include "scenes/scenes.h"
#include "scenes/settings_panel.h"

namespace kr {

using namespace menu_ui;

namespace {

Camera& AddMenuCamera(Engine& engine) {
    // At z = -10 looking along +z, so the menu's sprites stand on the z = 0 plane 10 m in front of it.
    GameObject& o = engine.CreateObject("Main Camera");
    o.SetTag("MainCamera");
    o.transform().SetPosition({0, 2, -10});
    return o.AddComponent<Camera>();
}

void AddSkyAndSkyline(Engine& engine) {
    RenderSettings& look = engine.renderSettings();
    look.skybox->SetFloat("_Rotation", 0);
    look.skybox->SetColor("_Tint", {0.55f, 0.75f, 0.98f, 1});
    look.fog = true;
    // Sky, far blocks and clouds: half the resolution is enough behind the menu.
    look.backdropScale = 0.5f;
    look.backdropFrames = 3;
    GameObject& sun = engine.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>().color = {1, 0.95f, 0.85f, 1};

    // Blocks of a warm palette against the horizon, two to twelve storeys.
    static constexpr Color kWalls[] = {{0.8f, 0.45f, 0.32f, 1},
                                       {0.9f, 0.8f, 0.6f, 1},
                                       {0.95f, 0.92f, 0.8f, 1},
                                       {0.3f, 0.6f, 0.6f, 1},
                                       {0.65f, 0.3f, 0.25f, 1}};
    static constexpr float kStoreys[] = {6, 11, 4, 9, 12, 3, 8, 5, 10, 7, 2, 9};
    GameObject& skyline = engine.CreateObject("Skyline");
    for (int i = 0; i < 12; ++i) {
        GameObject& block = engine.CreateObject("Block" + std::to_string(i + 1), &skyline);
        const float height = kStoreys[i] * 3.2f;
        block.transform().SetLocalPosition({-110 + i * 20.0f, height / 2 - 24, 160 + (i % 3) * 14.0f});
        block.transform().SetLocalScale({16, height, 16});
        auto& mesh = block.AddComponent<MeshRenderer>();
        mesh.sharedMaterial()->color = kWalls[i % 5];
        mesh.sharedMaterial()->texture = "windows";
    }
    // Clouds drift slowly to the left across the sky.
    for (int i = 0; i < 3; ++i) {
        GameObject& cloud = engine.CreateObject("Cloud" + std::to_string(i + 1));
        cloud.transform().SetPosition({-60 + i * 55.0f, 55 + (i % 2) * 12.0f, 190});
        cloud.transform().SetLocalScale({26, 5, 8});
        auto& mesh = cloud.AddComponent<MeshRenderer>();
        mesh.shape = MeshShape::Sphere;
        mesh.unlit = true;
        mesh.sharedMaterial()->color = {1, 1, 1, 0.9f};
        auto& scroll = cloud.AddComponent<ScrollScript>();
        scroll.speed = {0.4f, 0};
    }
}

void AddHome(Engine& engine, GameObject& canvas, GameObject& menu) {
    Text& title = Label(engine, canvas, "Title", {{0.5f, 1}, {0, -150}, {760, 130}}, "KENNEL RUN", 104,
                        Palette::kAccent);
    title.bold = true;
    Label(engine, canvas, "Subtitle", {{0.5f, 1}, {0, -230}, {800, 48}}, "Police dog patrol", 36,
          Palette::kText);
    Button& play = TextButton(engine, canvas, "BtnPlay", {{0.5f, 0.5f}, {0, -40}, {420, 140}}, "PLAY",
                              Palette::kGo, {&menu, "MainMenu", "BtnPlay"}, 72);
    play.gameObject().AddComponent<ButtonEffect>();
    // Round icon buttons inside the safe margins: settings and privacy at the bottom left, rate at the right.
    const float corner = kSafeMargin + 48;
    IconButton(engine, canvas, "BtnSettings", {{0, 0}, {corner, corner}, {96, 96}}, "gear", Palette::kRound,
               {&menu, "MainMenu", "OnSettings"});
    IconButton(engine, canvas, "BtnPrivacyPolicy", {{0, 0}, {corner + 120, corner}, {96, 96}}, "shield",
               Palette::kRound, {&menu, "MainMenu", "BtnPrivacyPolicy"});
    IconButton(engine, canvas, "BtnRateUs", {{1, 0}, {-corner, corner}, {96, 96}}, "star", Palette::kAccent,
               {&menu, "MainMenu", "BtnRateUs"});
}

GameObject& AddPolicyPanel(Engine& engine, GameObject& canvas, GameObject& menu) {
    Panel panel = AddPanel(engine, canvas, "PolicyPanel", {780, 480}, "Privacy Policy");
    Text& body = Label(engine, panel.body, "PolicyText", {{0.5f, 0.5f}, {0, 70}, {700, 150}},
                       "We respect your privacy. Please read and accept our privacy policy to continue.", 30,
                       Palette::kBodyText);
    body.bold = false;
    Button& link =
        TextButton(engine, panel.body, "BtnSiteLink", {{0.5f, 0.5f}, {0, -40}, {440, 64}},
                   "Read the privacy policy", {0, 0, 0, 0}, {&menu, "MainMenu", "BtnSiteLink"}, 30);
    link.gameObject().FindChild("Caption")->GetComponent<Text>()->color = Palette::kLink;
    TextButton(engine, panel.body, "BtnDecline", {{0.5f, 0}, {-150, 80}, {260, 88}}, "DECLINE",
               Palette::kCancel, {&menu, "MainMenu", "BtnDecline"});
    TextButton(engine, panel.body, "BtnAccept", {{0.5f, 0}, {150, 80}, {260, 88}}, "ACCEPT", Palette::kGo,
               {&menu, "MainMenu", "BtnAccept"});
    auto& slide = panel.body.AddComponent<UI_SlideIn>();
    slide.slideType = SlideType::FromTop;
    return panel.root;
}

GameObject& AddExitDialog(Engine& engine, GameObject& canvas, GameObject& menu) {
    Panel panel = AddPanel(engine, canvas, "ExitDialog", {640, 360}, "Quit Game?");
    Label(engine, panel.body, "ExitText", {{0.5f, 0.5f}, {0, 40}, {580, 80}}, "Do you really want to leave?",
          34, Palette::kBodyText);
    TextButton(engine, panel.body, "BtnNo", {{0.5f, 0}, {-140, 76}, {240, 88}}, "NO", Palette::kCancel,
               {&menu, "MainMenu", "BtnNo"});
    TextButton(engine, panel.body, "BtnYes", {{0.5f, 0}, {140, 76}, {240, 88}}, "YES", Palette::kLeave,
               {&menu, "MainMenu", "BtnYes"});
    panel.body.AddComponent<UISlideIn>().slideType = SlideType::FromBottom;
    return panel.root;
}

// World sprites in front of the camera: an arrow nudging towards Play and a sparkle by the title.
void AddSprites(Engine& engine, const Camera& camera) {
    WorldSprite(engine, camera, "PlayArrow", {960, 320}, 80, "arrow_left", Palette::kAccent)
        .AddComponent<LeftArrowEffect>();
    WorldSprite(engine, camera, "TitleSparkle", {1130, 600}, 56, "star", Palette::kText)
        .AddComponent<BlinkEffect>();
}

}  // namespace

void BuildMainMenuScene(Engine& engine) {
    const Camera& camera = AddMenuCamera(engine);
    AddSkyAndSkyline(engine);
    GameObject& canvas = AddCanvas(engine, "MainMenuCanvas");
    // The manager first, so its set-up has run when the menu's first frame asks for the music.
    AddSoundsManagerWithPanel(engine, canvas);

    GameObject& menuObject = engine.CreateObject("MainMenu");
    auto& menu = menuObject.AddComponent<MainMenu>();
    AddHome(engine, canvas, menuObject);
    menu.policy = &AddPolicyPanel(engine, canvas, menuObject);
    menu.Dailog = &AddExitDialog(engine, canvas, menuObject);
    AddSprites(engine, camera);
    AddCrossPromotion(engine, canvas);
}

}  // namespace kr
