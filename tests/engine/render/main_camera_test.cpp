// The main camera held by a component that asks every frame follows what Camera::Main would answer when
// the camera held goes, is switched off or loses its tag.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render.h"
#include "support/engine_fixture.h"

namespace kr {
namespace {

class MainCameraTest : public testing::EngineTest {
protected:
    Camera& AddCamera(const std::string& name) {
        GameObject& o = engine.CreateObject(name);
        o.SetTag("MainCamera");
        return o.AddComponent<Camera>();
    }
};

TEST_F(MainCameraTest, TheHeldCameraIsGivenUpWhenItStopsBeingTheMainOne) {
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
        const ObjectRef firstObject(&first.gameObject()), secondObject(&second.gameObject());
        MainCameraRef held;
        EXPECT_EQ(held.Get(engine), &first);
        c.change(engine, first);
        Frames(1);
        EXPECT_EQ(held.Get(engine), &second);
        EXPECT_EQ(held.Get(engine), Camera::Main(engine));
        for (const ObjectRef& o : {firstObject, secondObject})
            if (GameObject* left = o.get()) engine.Destroy(*left);
        Frames(1);
        EXPECT_EQ(held.Get(engine), nullptr);
    }
}

}  // namespace
}  // namespace kr
