/*
 * Two scenes build the same controller, and the test checks that the first one outlives the load
 * while the second scene's copy goes.
 */
#include "audio/BgSoundController.h"

#include "support/engine_fixture.h"

namespace kr::testing {
namespace {

void BuildWithController(Engine& engine) { engine.CreateObject("BgSound").AddComponent<BgSoundController>(); }

TEST_F(EngineTest, TheFirstBackgroundSoundControllerSurvivesAndLaterCopiesRemoveThemselves) {
    engine.AddScene("0_MainMenu", BuildWithController);
    engine.AddScene("1_LevelSelection", BuildWithController);
    engine.Boot(0);
    BgSoundController* first = BgSoundController::Instance();
    ASSERT_NE(first, nullptr);
    // The second scene builds just one object, the copy, so an unchanged count after the load
    // shows it was removed.
    const size_t objects = engine.objectCount();
    EXPECT_TRUE(first->gameObject().survivesSceneLoad());
    engine.LoadScene("1_LevelSelection");
    engine.Step(1.0 / 60);
    EXPECT_EQ(BgSoundController::Instance(), first);
    EXPECT_EQ(engine.FindComponent<BgSoundController>(), first);
    EXPECT_EQ(engine.objectCount(), objects);
    // Destroying the survivor must clear Instance() too.
    engine.Destroy(first->gameObject());
    engine.Step(1.0 / 60);
    EXPECT_EQ(BgSoundController::Instance(), nullptr);
}

}  // namespace
}  // namespace kr::testing
