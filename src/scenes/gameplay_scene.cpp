// The gameplay scene "2_GamePlay": one city shared by the eight levels. The level controller turns it
// into the chosen level on its first frame; everything here is the common ground: the city, the van with
// its mission scripts, the two markers, the dog groups, the props, the HUD and the panels.
#include "audio/SoundsManager.h"
#include "camera/ChaseCamera.h"
#include "camera/SightFader.h"
#include "gameplay/BestRun.h"
#include "gameplay/CollisionScript.h"
#include "gameplay/DeliveryPointScript.h"
#include "gameplay/GamePlayScript.h"
#include "gameplay/TimeHandler.h"
#include "gameplay/UltiGariScript.h"
#include "ghost/GhostFade.h"
#include "ghost/GhostRun.h"
#include "platform/render.h"
#include "props/ArrowLookAt.h"
#include "props/AtmoXfade.h"
#include "props/GlowMaterial.h"
#include "props/LoopRotate.h"
#include "props/PointerFacing.h"
#include "props/PointerGlow.h"
#include "props/ResetVariables.h"
#include "props/flasher.h"
#include "scenes/city/city.h"
#include "scenes/city/traffic_builder.h"
#include "scenes/city/van.h"
#include "scenes/gameplay_parts.h"
#include "scenes/scenes.h"
#include "scenes/sound_manager_builder.h"
#include "stops/DogDoorWalk.h"
#include "stops/DogStopView.h"
#include "stops/RearDoors.h"

namespace kr {

namespace {

constexpr Color kSunColour{1, 0.95f, 0.86f, 1};
constexpr float kSunIntensity = 0.85f;
constexpr Color kFogColour{0.78f, 0.85f, 0.92f, 1};
constexpr Color kArrowOutline{0.12f, 0.1f, 0.05f, 1};
// Where the van waits before a level places it: the level-1 start, facing along its road.
constexpr Vec3 kVanScenePosition{460, 2.11f, 575};
constexpr float kVanSceneHeading = 90;

// A warm sun from one side, light fog for depth; the sky's tint is faded by the tunnel.
Light& AddSkyAndSun(Engine& engine) {
    RenderSettings& render = engine.renderSettings();
    render.fog = true;
    render.fogColor = kFogColour;
    render.fogDensity = 0.004f;
    GameObject& sun = engine.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, -35, 0});
    auto& light = sun.AddComponent<Light>();
    light.lightType = LightType::Directional;
    light.color = kSunColour;
    light.intensity = kSunIntensity;
    return light;
}

void AddAtmosphereFade(CityLayout& city, Engine& engine, Light& sun) {
    if (!city.atmoXfade) return;
    auto& fade = city.atmoXfade->AddComponent<AtmoXfade>();
    fade.skyMat = engine.renderSettings().skybox;
    fade.skyBright = Color::White();
    fade.dirLight = &sun;
    fade.lightBright = kSunColour;
    fade.maxLightIntensity = kSunIntensity;
    fade.fogBright = kFogColour;
    fade.fogDark = {0.05f, 0.05f, 0.07f, 1};
    fade.fadeTime = 6;  // the tunnel is short: dark within a few seconds of driving in
}

// A group of two walking dogs that is its own anchor, hidden until a stop shows it. The loading group
// walks in, the unloading group walks out; each dog's figure runs that walk between the pavement and the
// van's rear door, the second dog a little after the first.
GameObject& AddDogGroup(Engine& engine, const char* anchor, bool boarding) {
    constexpr float kDogScale = 1.45f;  // a grown shepherd, a metre and more from nose to tail
    GameObject& group = engine.CreateObject(anchor);
    const MissionStep move = boarding ? MissionStep::WalkIn : MissionStep::WalkOutTwo;
    const std::pair<const char*, Vec3> dogs[] = {{"German_Shepherd_walk1", {-9.77f, 0.097f, 2}},
                                                 {"German_Shepherd_walk2", {-9.77f, 0.097f, 1}}};
    for (size_t i = 0; i < 2; ++i) {
        const auto [name, start] = dogs[i];
        GameObject& dog = BuildDog(engine, name, &group, kDogScale);
        dog.transform().SetLocalPosition(start);
        if (GameObject* figure = dog.FindChild("Figure")) {
            figure->SetTag("Dog");
            figure->AddComponent<ShadowCaster>();
        }
        auto& walk = dog.AddComponent<DogDoorWalk>();
        walk.boarding = boarding;
        walk.start = start;
        walk.to = DeliveryPointScript::WalkTarget(move, name, start);
        walk.lag = i == 0 ? 0 : 0.3f;
        walk.doorLocal = {0, kVanBoxCenter.y - kVanBoxSize.y / 2, -kVanBoxSize.z / 2 - 0.9f};
        walk.floorLocal = {0, kVanBoxCenter.y - kVanBoxSize.y / 2 + 0.15f, -kVanBoxSize.z / 2 + 1.1f};
    }
    group.SetActive(false);
    return group;
}

// The navigation pointer floats a metre over the van's roof, where the chase camera looks down on it;
// ArrowLookAt turns it towards the current marker and PointerGlow lights it in that marker's colour.
// Inside, PointerFacing lays the arrow face-on to the camera and keeps it small on the screen; a dark
// rim a little wider than the body outlines it against a bright sky, and a translucent shell around it
// carries the glow.
void AddNavigationArrow(Engine& engine, GameObject& van) {
    GameObject& arrow = engine.CreateObject("NavigationArrow", &van);
    arrow.transform().SetLocalPosition({0, 2.7f, 0});
    arrow.AddComponent<ArrowLookAt>();
    GameObject& tilt = engine.CreateObject("ArrowTilt", &arrow);
    tilt.AddComponent<PointerFacing>();
    auto shape = [&](const char* name, Vec3 scale, Color color) -> MeshRenderer& {
        GameObject& part = engine.CreateObject(name, &tilt);
        part.transform().SetLocalScale(scale);
        auto& mesh = part.AddComponent<MeshRenderer>();
        mesh.shape = MeshShape::Arrow;
        mesh.unlit = true;
        mesh.material().color = color;
        return mesh;
    };
    shape("ArrowOutline", {1.78f, 0.4f, 2.62f}, kArrowOutline);
    MeshRenderer& body = shape("Arrow", {1.6f, 0.56f, 2.4f}, kDeliveryGold);
    MeshRenderer& halo = shape("ArrowHalo", {2.2f, 0.8f, 3.1f}, kDeliveryGold);
    halo.transparent = true;
    auto& glow = arrow.AddComponent<PointerGlow>();
    glow.parkingColour = kParkingBlue;
    glow.deliveryColour = kDeliveryGold;
    glow.body = &body;
    glow.halo = &halo;
}

// The light bar flashes: each half carries a light that swings between red and blue, out of step.
void AddLightBarFlash(Engine& engine, const PoliceVan& van) {
    const Color red{1, 0.1f, 0.1f, 1}, blue{0.15f, 0.3f, 1, 1};
    auto beacon = [&](GameObject* half, Color from, Color to) {
        if (!half) return;
        GameObject& o = engine.CreateObject("Beacon", half);
        auto& light = o.AddComponent<Light>();
        light.lightType = LightType::Point;
        light.range = 8;
        light.intensity = 1.5f;
        auto& f = o.AddComponent<flasher>();
        f.speed = 2.5f;
        f.col1 = from;
        f.col2 = to;
    };
    beacon(van.flasherRed, red, blue);
    beacon(van.flasherBlue, blue, red);
}

// The markers wait in the fenced yard until the level's set-up and its stops call them out.
void AddMarkers(Engine& engine) {
    for (auto [name, colour] :
         {std::pair{"ParkingPoint", kParkingBlue}, std::pair{"DeliveryPoint", kDeliveryGold}}) {
        GameObject& marker = BuildMarker(engine, name, colour);
        marker.transform().SetLocalPosition(kMarkerYard);
        // A beacon that blinks over the column and a halo that turns, so the marker reads from far away.
        GameObject& lamp = engine.CreateObject("Beacon", &marker);
        lamp.transform().SetLocalPosition({0, 5, 0});
        lamp.transform().SetLocalScale({0.8f, 0.8f, 0.8f});
        auto& mesh = lamp.AddComponent<MeshRenderer>();
        mesh.shape = MeshShape::Sphere;
        mesh.material().color = colour;
        lamp.AddComponent<GlowMaterial>();
        GameObject& halo = engine.CreateObject("Halo", &marker);
        halo.transform().SetLocalPosition({0, 4.2f, 0});
        halo.transform().SetLocalScale({3, 0.3f, 3});
        auto& ring = halo.AddComponent<MeshRenderer>();
        ring.shape = MeshShape::Torus;
        ring.unlit = true;
        ring.material().color = colour;
        halo.AddComponent<LoopRotate>();
    }
}

// The chase camera follows the van on a spring, behind and above it, looking slightly down.
DogStopView& AddCamera(Engine& engine, GameObject& van) {
    GameObject& camera = engine.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition(van.transform().TransformPoint({0, 3.4f, -9}));
    camera.AddComponent<Camera>().fieldOfView = 60;
    camera.AddComponent<ChaseCamera>().targetName = van.name();
    camera.AddComponent<SightFader>().targetName = van.name();
    // After the chase camera, so it blends from the view that camera made of the frame.
    auto& stopView = camera.AddComponent<DogStopView>();
    stopView.vanName = van.name();
    return stopView;
}

// The mission scripts of the van: stops, overturn, health.
DeliveryPointScript& AddMissionScripts(Engine& engine, const PoliceVan& van) {
    auto& mission = van.van->AddComponent<DeliveryPointScript>();
    for (GameObject* dog : van.vanDogs) mission.VanDogs.push_back(dog);
    mission.LoadDogs = &AddDogGroup(engine, "Load", true);
    mission.UnloadDogs = &AddDogGroup(engine, "UnLoad", false);
    auto& doors = van.van->AddComponent<RearDoors>();
    doors.leftHinge = van.rearDoors[0];
    doors.rightHinge = van.rearDoors[1];
    if (van.roofVolume) van.roofVolume->AddComponent<UltiGariScript>();
    return mission;
}

void WireController(GamePlayScript& gps, const PoliceVan& van, const GamePlayHud& hud,
                    const GamePlayPanels& panels, std::vector<ObjectRef> levelRoots,
                    CollisionScript& health) {
    gps.LPlay = std::move(levelRoots);
    gps.popups = panels.popups;
    gps.timer = hud.timer;
    gps.Truck = van.van;
    gps.canvas = hud.canvas;
    gps.loading = panels.loading;
    gps.gas = hud.gas;
    gps.brake = hud.brake;
    gps.steering = hud.steering;
    gps.pause = hud.pause;
    gps.timerBg = hud.timerBg;
    gps.timerText = hud.timerText;
    gps.Tutorial = panels.tutorial;
    gps.ControlSwitch = hud.controlSwitch;
    gps.LoadingNextBtn_Selection = panels.nextSelection;
    gps.LoadingNextBtn_MainMenu = panels.nextMenu;
    gps.LoadingNextBtn_Replay = panels.nextReplay;
    gps.CheckInternet = panels.checkInternet;
    gps.PermissionForAd = panels.permissionForAd;
    gps.youAreRewarded = panels.youAreRewarded;
    gps.WatchVideoBtn = hud.watchVideoBtn;
    gps.PlayerScript = &health;
}

}  // namespace

void BuildGamePlayScene(Engine& engine) {
    // First, so the run state is clean before any other component is created.
    engine.CreateObject("ResetVariables").AddComponent<ResetVariables>();
    AddSoundsManager(engine, {});
    Light& sun = AddSkyAndSun(engine);
    CityLayout city = BuildCity(engine);
    AddAtmosphereFade(city, engine, sun);
    AddTrafficHorns(engine,
                    AddTraffic(engine, city, TrafficManager::kDefaultCars, kCityTrafficSeed).gameObject());

    PoliceVan van = BuildPoliceVan(engine, kVanScenePosition, kVanSceneHeading);
    AddMissionScripts(engine, van);
    AddVanSounds(engine, *van.van);
    AddNavigationArrow(engine, *van.van);
    AddLightBarFlash(engine, van);
    DogStopView& stopView = AddCamera(engine, *van.van);
    AddMarkers(engine);
    std::vector<ObjectRef> levelRoots = BuildLevelContent(engine);
    BuildSceneProps(engine);

    GameObject& controller = engine.CreateObject("GamePlay");
    auto& gps = controller.AddComponent<GamePlayScript>();
    GamePlayHud hud = BuildGamePlayHud(engine, controller);
    AddMinimap(engine, hud, city.roads);
    AddStopLine(engine, stopView);
    GamePlayPanels panels = BuildGamePlayPanels(engine, controller);
    BuildIntroDialogs(engine, *panels.canvas, controller);
    hud.timerText->AddComponent<TimeHandler>();
    auto& health = van.van->AddComponent<CollisionScript>();
    health.Hearts = hud.hearts;
    WireController(gps, van, hud, panels, std::move(levelRoots), health);
    controller.AddComponent<BestRun>().resultTexts = panels.resultTexts;
    GameObject& ghostVan = BuildGhostVan(engine);
    ghostVan.AddComponent<GhostFade>();
    engine.CreateObject("Ghost").AddComponent<GhostRun>().ghostVan = &ghostVan;
}

}  // namespace kr
