// A stop with dogs on the real gameplay scene: the dogs' figures run between the pavement and the van's
// rear door on the mission's own clock, the doors open, the camera swings to its shot and the line
// counts the dogs in; when the stop ends it all goes back.
#include "gameplay/DeliveryPointScript.h"
#include "gameplay/GamePlayScript.h"
#include "gameplay/GamePlayScript_fixture.h"
#include "navigation/ground.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "scenes/scenes.h"
#include "stops/DogDoorWalk.h"
#include "stops/DogStopView.h"
#include "stops/RearDoors.h"

namespace kr::testing {
namespace {

class DogStopTest : public GameplayTest {
protected:
    DogStopTest() {
        RegisterScenes(engine);
        store->SetInt("Tutorial", 1);
        store->SetInt("levelConditions", 3);
        engine.Boot(2);
        Frames(1);
        GamePlayScript::Static->BtnOk();
        Frames(1);
    }
    GameObject& van() { return *engine.FindByName("Police_Van"); }
    DogStopView& view() { return *Camera::Main(engine)->gameObject().GetComponent<DogStopView>(); }
    std::string Line() { return view().line->text; }
    void EnterParking() {
        van().GetComponent<DeliveryPointScript>()->OnTriggerEnter(
            *engine.FindByName("ParkingPoint")->GetComponent<Collider>());
    }
    Vec3 Figure(const char* dog) {
        return engine.FindByName(dog)->FindChild("Figure")->transform().position();
    }
};

TEST_F(DogStopTest, ThePickUpIsFramedAndCountedWhileTheDogsRunToTheDoor) {
    EXPECT_FALSE(view().linePanel->activeSelf());
    EnterParking();
    Frames(1);
    EXPECT_TRUE(view().linePanel->activeSelf());
    EXPECT_EQ(Line(), "Dogs boarding 0/2");
    const DogDoorWalk& walk1 = *engine.FindByName("German_Shepherd_walk1")->GetComponent<DogDoorWalk>();
    const Vec3 door = walk1.Door(van());
    const float farAtStart = ground::Distance(Figure("German_Shepherd_walk1"), door);
    EXPECT_GT(farAtStart, 4);
    Seconds(1.2);
    EXPECT_LT(ground::Distance(Figure("German_Shepherd_walk1"), door), farAtStart / 2);
    EXPECT_GT(view().blend, 0.99f);
    EXPECT_GT(van().GetComponent<RearDoors>()->opening, 0.99f);
    // walk1 arrives in 2 s; walk2, which sets off later, within the 3 s of the tween.
    Seconds(0.8);
    EXPECT_EQ(Line(), "Dogs boarding 1/2");
    Seconds(0.75);
    EXPECT_EQ(Line(), "Dogs boarding 2/2");
    EXPECT_FALSE(engine.FindByName("German_Shepherd_walk1")->FindChild("Figure")->activeSelf());  // aboard
    // The wait ends at 3 s: the group goes, so do the line, the shot and the open doors.
    Seconds(1.5);
    EXPECT_FALSE(view().linePanel->activeSelf());
    EXPECT_FLOAT_EQ(view().blend, 0);
    EXPECT_FLOAT_EQ(van().GetComponent<RearDoors>()->opening, 0);
}

TEST_F(DogStopTest, TheDogObjectsKeepTheMissionsOwnPlacesWhateverTheirFiguresDo) {
    EnterParking();
    Seconds(2.5);
    const Vec3 walk1 = engine.FindByName("German_Shepherd_walk1")->transform().localPosition();
    EXPECT_NEAR(walk1.x, -7.76f, 1e-3);
    EXPECT_NEAR(walk1.y, 0.17f, 1e-3);
    EXPECT_NEAR(walk1.z, 0.76f, 1e-3);
}

TEST_F(DogStopTest, TheDropOffCountsTheDogsOutOfTheDoorOneAfterTheOther) {
    GameObject& unload = *van().GetComponent<DeliveryPointScript>()->UnloadDogs.get();
    unload.SetActive(true);
    van().GetComponent<Rigidbody>()->SetKinematic(true);
    Frames(1);
    EXPECT_EQ(DogStopView::LineFor(unload), "Dogs out 0/2");
    for (const char* dog : {"German_Shepherd_walk1", "German_Shepherd_walk2"})
        engine.tweens().MoveLocal(*engine.FindByName(dog), {-12, -0.57f, 1.5f}, 3).SetEase(Ease::Linear);
    Seconds(0.8);
    EXPECT_EQ(DogStopView::LineFor(unload), "Dogs out 1/2");
    Seconds(1.2);
    EXPECT_EQ(DogStopView::LineFor(unload), "Dogs out 2/2");
}

}  // namespace
}  // namespace kr::testing
