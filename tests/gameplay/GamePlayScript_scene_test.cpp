// The real gameplay scene wires every reference the level controller and its helpers rely on.
#include "gameplay/CollisionScript.h"
#include "gameplay/DeliveryPointScript.h"
#include "gameplay/GamePlayScript.h"
#include "gameplay/GamePlayScript_fixture.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/scenes.h"

namespace kr::testing {
namespace {

class GamePlaySceneTest : public GameplayTest {
protected:
    // The stored values go in before Boot so that the level starts as number 1 with the tutorial
    // already seen. No frame is run here, so the tests look at the scene as it was built unless
    // they advance it themselves.
    GamePlaySceneTest() {
        RegisterScenes(engine);
        store->SetInt("Tutorial", 1);
        store->SetInt("levelConditions", 1);
        engine.Boot(2);
    }
};

// Checks the references a scene author has to fill. EXPECT is used for plain presence, so one
// missing reference does not hide the next; ASSERT guards those that are dereferenced afterwards.
TEST_F(GamePlaySceneTest, ControllerHoldsEveryObjectItNeeds) {
    GamePlayScript* gps = GamePlayScript::Static;
    ASSERT_NE(gps, nullptr);
    for (const ObjectRef* field :
         {&gps->Truck, &gps->canvas, &gps->loading, &gps->gas, &gps->brake, &gps->steering, &gps->pause,
          &gps->timerBg, &gps->timerText, &gps->Tutorial, &gps->LoadingNextBtn_Selection,
          &gps->LoadingNextBtn_MainMenu, &gps->LoadingNextBtn_Replay, &gps->CheckInternet,
          &gps->PermissionForAd, &gps->youAreRewarded, &gps->WatchVideoBtn})
        EXPECT_TRUE(*field);
    EXPECT_TRUE(gps->timer);
    EXPECT_TRUE(gps->ControlSwitch);
    ASSERT_TRUE(gps->PlayerScript);
    EXPECT_EQ(gps->PlayerScript->Hearts.size(), 3u);
    EXPECT_EQ(gps->Truck->name(), "Police_Van");
    EXPECT_NE(gps->canvas->GetComponent<Canvas>(), nullptr);
    ASSERT_EQ(gps->popups.size(), 6u);
    // A panel that starts active would cover the level from the first frame.
    for (auto& popup : gps->popups) EXPECT_FALSE(popup->activeSelf());
    ASSERT_EQ(gps->LPlay.size(), 8u);
    // Holds only because no frame has run: placing level 1 would switch on LPlay[0].
    for (auto& root : gps->LPlay) EXPECT_FALSE(root->activeSelf());
    // The buttons must start locked, as the controller unlocks them only after its wait on the
    // loading panel.
    for (const ObjectRef* next :
         {&gps->LoadingNextBtn_Selection, &gps->LoadingNextBtn_MainMenu, &gps->LoadingNextBtn_Replay})
        EXPECT_FALSE((*next)->GetComponent<Button>()->interactable);
    EXPECT_FALSE(gps->loading->activeSelf());
    EXPECT_NE(Camera::Main(engine), nullptr);
}

// Names are built from the level number, such as "Level3" and "Level3_OK", so renaming a dialog in
// the scene breaks this lookup. Exactly one binding is required, since a second would make one
// press act twice.
TEST_F(GamePlaySceneTest, EveryLevelHasAnIntroDialogWhoseOkIsBoundToBtnOk) {
    for (int level = 1; level <= 8; ++level) {
        const std::string name = "Level" + std::to_string(level);
        ASSERT_NE(engine.FindByName(name), nullptr) << name;
        GameObject* ok = engine.FindByName(name + "_OK");
        ASSERT_NE(ok, nullptr) << name;
        const auto& bindings = ok->GetComponent<Button>()->onClick;
        ASSERT_EQ(bindings.size(), 1u);
        EXPECT_EQ(bindings[0].method, "BtnOk");
    }
}

// The walking dog groups are fields of the mission script, while the parking and delivery markers
// and "tag1" to "tag5" are only looked up by name, so their spelling matters.
TEST_F(GamePlaySceneTest, TheVanCarriesItsMissionScriptsAndTheMarkersWaitInTheYard) {
    GameObject* van = engine.FindByName("Police_Van");
    ASSERT_NE(van, nullptr);
    auto* mission = van->GetComponent<DeliveryPointScript>();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->VanDogs.size(), 3u);
    EXPECT_TRUE(mission->LoadDogs);
    EXPECT_TRUE(mission->UnloadDogs);
    for (const char* marker : {"ParkingPoint", "DeliveryPoint"})
        EXPECT_NE(engine.FindByName(marker), nullptr);
    for (int i = 1; i <= 5; ++i) EXPECT_NE(engine.FindByName("tag" + std::to_string(i)), nullptr);
}

// What moves about the city casts a blob shadow: the van, every traffic car and both figures of each
// hidden group of walking dogs.
TEST_F(GamePlaySceneTest, TheVanTheCarsAndTheWalkingDogsCastShadows) {
    // Cars are found by tag, and none need exist before the scene has run.
    Frames(2);  // the traffic is out on the roads
    GameObject& van = *engine.FindByName("Police_Van");
    EXPECT_NE(van.GetComponent<ShadowCaster>(), nullptr);
    const std::vector<GameObject*> cars = engine.FindAllByTag("TrafficCar");
    // Without this check an empty list would let the loop below pass with nothing tested.
    EXPECT_FALSE(cars.empty());
    for (GameObject* car : cars) EXPECT_NE(car->GetComponent<ShadowCaster>(), nullptr) << car->name();
    const DeliveryPointScript& mission = *van.GetComponent<DeliveryPointScript>();
    // The shadow caster sits on the "Figure" child of each dog, not on the dog or its group.
    for (const ObjectRef* group : {&mission.LoadDogs, &mission.UnloadDogs}) {
        ASSERT_TRUE(*group);
        for (const char* dog : {"German_Shepherd_walk1", "German_Shepherd_walk2"})
            EXPECT_NE((*group)->FindChild(dog)->FindChild("Figure")->GetComponent<ShadowCaster>(), nullptr)
                << (*group)->name() << " " << dog;
    }
}

}  // namespace
}  // namespace kr::testing
