// The overturn watcher on the van's roof: its first touch of the ground or a road loses the level, once;
// anything else it touches is ignored.
#include "gameplay/DeliveryPointScript_fixture.h"
#include "gameplay/UltiGariScript.h"

namespace kr::testing {
namespace {

// One touch of the roof: the name and tag of the object touched, and whether that loses the level.
struct Contact {
    const char* name;
    const char* tag;
    bool fails;
};

// Serves both kinds of test: only the `TEST_P` body may call `GetParam`, while the `TEST_F` bodies
// choose their own contacts.
class Overturn : public MissionScene, public ::testing::WithParamInterface<Contact> {
protected:
    Overturn() {
        roof = &engine.CreateObject("RoofVolume", van);
        ColliderDef def;
        def.isTrigger = true;
        roof->AddComponent<Collider>(def);
        watcher = &roof->AddComponent<UltiGariScript>();
    }

    // The trigger handler is called directly with a new object's collider, so no physics step or
    // real rollover is needed and each touch counts as a separate contact.
    void Touch(const char* name, const char* tag) {
        GameObject& other = engine.CreateObject(name);
        other.SetTag(tag);
        watcher->OnTriggerEnter(other.AddComponent<Collider>());
    }
    // Index 1 is the fail panel in the popup list.
    bool FailShown() const { return popups[1]->activeSelf(); }

    GameObject* roof = nullptr;
    UltiGariScript* watcher = nullptr;
};

TEST_P(Overturn, TheGroundOrARoadLosesTheLevelAndNothingElseDoes) {
    const Contact& contact = GetParam();
    StartLevel(3);
    Touch(contact.name, contact.tag);
    EXPECT_EQ(watcher->once, contact.fails);
    EXPECT_EQ(GameManager::Instance().gameover, contact.fails);
    EXPECT_EQ(FailShown(), contact.fails);
    EXPECT_EQ(controller->onetime, contact.fails) << "the countdown halts with the fail";
    // The fail stops time; a harmless contact must leave it running at 1.
    EXPECT_EQ(engine.time().timeScale, contact.fails ? 0 : 1);
}

// The ground is known by its name and a road by its tag: "Terrain" fails even when tagged
// "TrafficCar", and "Street_03" fails through "road". Case matters, so "terrain" tagged "Road" is
// ignored. Tests are named by case index because several cases share a name or a tag.
INSTANTIATE_TEST_SUITE_P(
    Contacts, Overturn,
    ::testing::Values(Contact{"Terrain", "Untagged", true}, Contact{"Terrain", "TrafficCar", true},
                      Contact{"Street_03", "road", true}, Contact{"Car", "TrafficCar", false},
                      Contact{"Building", "Untagged", false}, Contact{"Hazard", "gameover", false},
                      Contact{"terrain", "Road", false}, Contact{"ParkingPoint", "Untagged", false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(Overturn, TheLevelFailsOnceHoweverOftenTheRoofTouchesDown) {
    StartLevel(5);
    Touch("Terrain", "Untagged");
    ASSERT_TRUE(FailShown());
    // The panel is closed and time restarted by hand, so a second fail would show itself by
    // undoing either of them.
    popups[1]->SetActive(false);
    engine.SetTimeScale(1);
    Touch("Terrain", "Untagged");
    Touch("Street", "road");
    EXPECT_FALSE(FailShown());
    EXPECT_EQ(engine.time().timeScale, 1);
}

TEST_F(Overturn, AfterAnOverturnTheMarkersNoLongerCount) {
    StartLevel(1);
    Touch("Terrain", "Untagged");
    // With time still stopped, a mission sequence could not advance anyway. Restarting it shows
    // that the recorded overturn is what makes the marker ineffective.
    engine.SetTimeScale(1);
    Enter(*delivery);
    Wait(4);
    EXPECT_FALSE(GameManager::Instance().win);
    EXPECT_FALSE(WinShown());
    EXPECT_FALSE(loadDogs->activeSelf());
}

TEST_F(Overturn, AnOverturnDuringTheClosingWalkShowsNoFailPanel) {
    StartLevel(1);
    Enter(*delivery);
    // One second is inside the closing walk: the win has been recorded, but its panel is still to
    // come.
    Wait(1);
    Touch("Terrain", "Untagged");
    // The overturn is still recorded, so both flags are set and only the order decides about the
    // panel.
    EXPECT_TRUE(GameManager::Instance().gameover);
    EXPECT_FALSE(FailShown()) << "the win recorded at the entry comes first";
}

}  // namespace
}  // namespace kr::testing
