#include "platform/ui.h"
#include "props/DialogDim.h"
#include "support/engine_fixture.h"

namespace kr::testing {
namespace {

// A shade with two parked dialogs, as the gameplay scene's intro dialogs are laid out.
class DialogDimTest : public EngineTest {
protected:
    void SetUp() override {
        GameObject& dim = engine.CreateObject("Dim");
        shade = &dim.AddComponent<Image>();
        shade->color = {0, 0, 0, 0};
        shade->raycastTarget = false;
        dimmer = &dim.AddComponent<DialogDim>();
        for (GameObject*& dialog : dialogs) {
            dialog = &engine.CreateObject("Dialog");
            dialog->transform().SetLocalPosition({-20, 0, 0});
            dimmer->Dialogs.emplace_back(dialog);
        }
    }
    Image* shade = nullptr;
    DialogDim* dimmer = nullptr;
    GameObject* dialogs[2] = {};
};

TEST_F(DialogDimTest, TheShadeFollowsTheNearestDialogAndHoldsTouchesOnlyWhileOneStandsInPlace) {
    struct Case {
        Vec3 first, second;
        float alpha;
        bool holdsTouches;
    } cases[] = {
        {{-20, 0, 0}, {-20, 0, 0}, 0, false},           // both parked: nothing dimmed, the HUD takes taps
        {{-3, 0, 0}, {-20, 0, 0}, 0.45f / 4, false},    // sliding in
        {{0, 0, 0}, {-20, 0, 0}, 0.45f, true},          // in place
        {{-20, 0, 0}, {0, 1, 0}, 0.45f * 3 / 4, true},  // the other one, leaving upwards
        {{0, 10, 0}, {-20, 0, 0}, 0, false},            // gone out of view above
    };
    for (const Case& c : cases) {
        dialogs[0]->transform().SetLocalPosition(c.first);
        dialogs[1]->transform().SetLocalPosition(c.second);
        Frames(1);
        EXPECT_NEAR(shade->color.a, c.alpha, 1e-5f) << c.first.x << "," << c.first.y;
        EXPECT_EQ(shade->raycastTarget, c.holdsTouches) << c.first.x << "," << c.first.y;
    }
}

TEST_F(DialogDimTest, AHiddenDialogInPlaceDimsNothing) {
    dialogs[0]->transform().SetLocalPosition({0, 0, 0});
    dialogs[0]->SetActive(false);
    Frames(1);
    EXPECT_EQ(shade->color.a, 0);
    EXPECT_FALSE(shade->raycastTarget);
}

}  // namespace
}  // namespace kr::testing
