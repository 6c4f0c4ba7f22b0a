// The main camera, asked for every frame, moves on to the next one when the first goes, is switched off,
// is hidden or loses its tag.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render.h"
#include "support/engine_fixture.h"

namespace kr {
namespace {

class MainCameraTest : public testing::EngineTest {
protected:
    // Each camera gets an object of its own carrying the tag, so two calls give two candidates for
    // the main camera.
    Camera& AddCamera(const std::string& name) {
        GameObject& o = engine.CreateObject(name);
        o.SetTag("MainCamera");
        return o.AddComponent<Camera>();
    }
};

TEST_F(MainCameraTest, TheMainCameraIsGivenUpWhenItStopsBeingTheMainOne) {
    const struct {
        const char* what;
        std::function<void(Engine&, Camera&)> change;
    } cases[] = {
        {"switched off", [](Engine&, Camera& c) { c.SetEnabled(false); }},
        {"hidden", [](Engine&, Camera& c) { c.gameObject().SetActive(false); }},
        {"untagged", [](Engine&, Camera& c) { c.gameObject().SetTag("Untagged"); }},
        {"destroyed", [](Engine& e, Camera& c) { e.Destroy(c.gameObject()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Camera& first = AddCamera("First");
        Camera& second = AddCamera("Second");
        // Taken while both objects live. In the destroyed case the first is gone by the clean-up,
        // where the reference gives null and a plain pointer would dangle.
        const ObjectRef firstObject(&first.gameObject()), secondObject(&second.gameObject());
        // With two candidates the one created first wins.
        EXPECT_EQ(Camera::Main(engine), &first);
        c.change(engine, first);
        // The change is judged after a frame has run, not at once.
        Frames(1);
        EXPECT_EQ(Camera::Main(engine), &second);
        for (const ObjectRef& o : {firstObject, secondObject})
            if (GameObject* left = o.get()) engine.Destroy(*left);
        // Lets the clean-up finish, so the next case starts with no camera at all.
        Frames(1);
        EXPECT_EQ(Camera::Main(engine), nullptr);
    }
}

}  // namespace
}  // namespace kr
