// The van's health and hearts, and the inert time holder beside the HUD text.
#include "gameplay/CollisionScript.h"
#include "gameplay/DeliveryPointScript_fixture.h"
#include "gameplay/TimeHandler.h"

namespace kr::testing {
namespace {

// Adds the health component and three lit hearts to the mission scene's van, before the level
// starts, so each test sees them go through their first frame.
class Health : public MissionScene {
protected:
    Health() {
        health = &van->AddComponent<CollisionScript>();
        for (int i = 0; i < 3; ++i) {
            Toggle& heart = engine.CreateObject("Heart" + std::to_string(i), hud).AddComponent<Toggle>();
            // Lights the heart without calling any listener.
            heart.SetIsOnWithoutNotify(true);
            health->Hearts.push_back(&heart);
        }
        // Starting from true makes the later check for false meaningful.
        health->once = true;  // the first frame clears it
        controller->PlayerScript = health;
    }
    int HeartsOn() const {
        int on = 0;
        for (const auto& heart : health->Hearts) on += heart->isOn ? 1 : 0;
        return on;
    }

    CollisionScript* health = nullptr;
};

TEST_F(Health, StartsAtThreeAndIsReachableByName) {
    StartLevel(1);
    EXPECT_EQ(health->HealthCounter, 3);
    EXPECT_FALSE(health->once);
    // Looks the fields up by their string names, so renaming one in the class makes its lookup
    // fail here.
    const TypeInfo* type = FindType("CollisionScript");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->FindField("HealthCounter")->get(health).i, 3);
    EXPECT_EQ(type->FindField("Hearts")->get(health).list.size(), 3u);
}

// Covers a traffic car, the "gameover" tag and an untagged body, all at a relative speed of 20.
TEST_F(Health, CollisionsCostNoHealthWhateverTheyHit) {
    StartLevel(2);
    for (const char* tag : {"TrafficCar", "gameover", "Untagged"}) {
        SCOPED_TRACE(tag);
        GameObject& other = engine.CreateObject("Body");
        other.SetTag(tag);
        Collision hit;
        hit.other = &other;
        hit.collider = &other.AddComponent<Collider>();
        hit.relativeVelocity = {0, 0, 20};
        // The hook is called directly on every component of the van, with no physics involved, so
        // the mission scripts get the same hit and must also record no outcome.
        for (auto& component : van->components()) component->OnCollisionEnter(hit);
        Frames(1);
        EXPECT_EQ(health->HealthCounter, 3);
        EXPECT_EQ(HeartsOn(), 3);
        EXPECT_FALSE(health->once);
        EXPECT_FALSE(GameManager::Instance().gameover || GameManager::Instance().win);
        EXPECT_FALSE(Held());
    }
}

TEST_F(Health, WaitForResetBoolOpensTheLatchAfterItsTime) {
    StartLevel(1);
    // Has to follow StartLevel, whose first frame would clear it.
    health->once = true;
    health->StartRoutine(health->WaitForResetBool(0.5f));
    // Stops one frame short of the half second, so the latch must still be closed; the next frame
    // opens it.
    Wait(0.5 - test::kFrame);
    EXPECT_TRUE(health->once);
    Frames(1);
    EXPECT_FALSE(health->once);
}

// The text is empty until the level's first frame, then taken from the same object. An object with
// no Text keeps the field empty and causes no failure.
TEST_F(Health, TimeHandlerFetchesTheTextOfItsOwnObject) {
    GameObject& label = engine.CreateObject("TimeLabel", hud);
    Text& text = label.AddComponent<Text>();
    TimeHandler& withText = label.AddComponent<TimeHandler>();
    TimeHandler& withoutText = engine.CreateObject("Bare").AddComponent<TimeHandler>();
    EXPECT_EQ(withText.seconds, 50);
    EXPECT_EQ(withText.minutes, 0);
    EXPECT_FALSE(withText.textMesh);
    StartLevel(1);
    EXPECT_EQ(withText.textMesh.get(), &text);
    EXPECT_FALSE(withoutText.textMesh);
    EXPECT_EQ(text.text, "") << "it writes nothing";
}

}  // namespace
}  // namespace kr::testing
