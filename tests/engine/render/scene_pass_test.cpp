// The world pass batches what stays put: a batched mesh that later moves, hides, turns off or changes its
// material must be drawn where and as it is now, and a row of like props goes out in a draw call or two.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "engine/render/mesh.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/offscreen_renderer.h"
#include "support/skip_without_gl.h"

namespace kr {
namespace {

constexpr int kWidth = 320, kHeight = 180;

class ScenePass : public test::OffscreenRenderTest {
protected:
    ScenePass() : OffscreenRenderTest(kWidth, kHeight) {}

    void SetUp() override {
        OffscreenRenderTest::SetUp();
        if (!Opened()) return;
        engine.AddSystem(renderer_.get());  // told of destroyed objects, as in the game
    }
    void TearDown() override {
        if (renderer_) engine.RemoveSystem(renderer_.get());
        renderer_.reset();
    }

    // A red box 2 m across, 10 m ahead of the camera, under a holder object.
    MeshRenderer& RedBox() {
        GameObject& holder = engine.CreateObject("Holder");
        GameObject& box = engine.CreateObject("Box", &holder);
        box.transform().SetLocalPosition({0, 0, 10});
        box.transform().SetLocalScale({2, 2, 2});
        auto& r = box.AddComponent<MeshRenderer>();
        r.unlit = true;
        r.sharedMaterial()->color = {1, 0, 0, 1};
        return r;
    }
    static bool Red(std::array<uint8_t, 3> c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; }
};

TEST_F(ScenePass, ABatchedMeshIsDrawnAsItIsNowAfterItChanges) {
    const struct {
        const char* change;
        std::function<void(MeshRenderer&)> apply;
        bool redAtCentre, redToTheLeft;
    } cases[] = {
        {"nothing", [](MeshRenderer&) {}, true, false},
        {"its holder moves left",
         [](MeshRenderer& r) {
             r.gameObject().parent()->transform().SetLocalPosition({-4, 0, 0});
         },
         false, true},
        {"it is hidden", [](MeshRenderer& r) { r.visible = false; }, false, false},
        {"its object is turned off", [](MeshRenderer& r) { r.gameObject().SetActive(false); }, false, false},
        {"its shared material turns blue",
         [](MeshRenderer& r) {
             r.sharedMaterial()->color = {0, 0, 1, 1};
         },
         false, false},
        {"it is moved to another parent",
         [this](MeshRenderer& r) {
             GameObject& other = engine.CreateObject("Other");
             other.transform().SetLocalPosition({-4, 0, 0});
             r.gameObject().SetParent(&other);  // keeps its local place: now under the moved holder
         },
         false, true},
    };
    for (const auto& c : cases) {
        MeshRenderer& box = RedBox();
        ASSERT_TRUE(Red(CentrePixel(0))) << "drawn before: " << c.change;
        // Some frames pass first, so the box is batched as one that stays put.
        for (int i = 0; i < 3; ++i) CentrePixel(0);
        c.apply(box);
        EXPECT_EQ(Red(CentrePixel(0)), c.redAtCentre) << c.change;
        EXPECT_EQ(Red(CentrePixel(-60)), c.redToTheLeft) << c.change;
        engine.Destroy(*box.gameObject().parent());
        Frames(1);
    }
}

TEST_F(ScenePass, LikePropsGoOutInOneDrawCall) {
    for (int i = 0; i < 40; ++i) {
        GameObject& post = engine.CreateObject("Post");
        post.transform().SetLocalPosition({-10 + i * 0.5f, -2, 15});
        post.transform().SetLocalScale({0.2f, 2, 0.2f});
        post.AddComponent<MeshRenderer>().shape = MeshShape::Cylinder;
    }
    CentrePixel(0);
    EXPECT_EQ(renderer_->meshesDrawn(), 40u);
    EXPECT_EQ(renderer_->meshDrawCalls(), 1u);
}

// A round prop far off goes out with a coarser mesh than near by, and is still drawn where it is.
TEST_F(ScenePass, AFarRoundPropTakesFewerTriangles) {
    GameObject& ball = engine.CreateObject("Ball");
    ball.transform().SetLocalScale({2, 2, 2});
    auto& r = ball.AddComponent<MeshRenderer>();
    r.shape = MeshShape::Sphere;
    r.unlit = true;
    r.sharedMaterial()->color = {1, 0, 0, 1};
    size_t triangles[2] = {};
    const float distances[2] = {6, 150};
    for (int i = 0; i < 2; ++i) {
        ball.transform().SetLocalPosition({0, 0, distances[i]});
        EXPECT_TRUE(Red(CentrePixel(0))) << distances[i] << " m";
        triangles[i] = renderer_->meshTriangles();
    }
    EXPECT_EQ(triangles[0], BuildMesh(MeshShape::Sphere).indices.size() / 3);
    EXPECT_LT(triangles[1] * 4, triangles[0]);
}

// A blob shadow lies under an object the game marked as a caster, sized by the meshes of its children
// (the marked object itself draws nothing); an unmarked one casts none. Seen from above, the ground just
// beside the figure's box is darker only when its holder is marked.
TEST_F(ScenePass, AMarkedHolderCastsAShadowUnderTheMeshesBelowIt) {
    GameObject& camera = *engine.FindByName("Camera");
    camera.transform().SetLocalPosition({0, 4, 0});
    camera.transform().SetLocalEulerAngles({90, 0, 0});
    GameObject& ground = engine.CreateObject("Ground");
    ground.transform().SetLocalPosition({0, -0.5f, 0});
    ground.transform().SetLocalScale({20, 1, 20});
    auto& floor = ground.AddComponent<MeshRenderer>();
    floor.unlit = true;
    floor.sharedMaterial()->color = {1, 1, 1, 1};
    auto brightnessBeside = [this](bool marked) {
        GameObject& holder = engine.CreateObject("Figure");
        if (marked) holder.AddComponent<ShadowCaster>();
        GameObject& box = engine.CreateObject("Body", &holder);
        box.transform().SetLocalPosition({0, 0.5f, 0});
        box.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
        box.AddComponent<MeshRenderer>().sharedMaterial()->color = {1, 0, 0, 1};
        Frames(1);
        const std::array<uint8_t, 3> c = CentrePixel(14);  // about 0.35 m to the side of the box's centre
        engine.Destroy(holder);
        Frames(1);
        return c[0] + c[1] + c[2];
    };
    const int unmarked = brightnessBeside(false), marked = brightnessBeside(true);
    EXPECT_EQ(unmarked, 3 * 255) << "the bare white ground";
    EXPECT_LT(marked, unmarked - 60) << "shaded by the blob shadow";
}

// Under an opaque full-screen layer (a loading screen's backdrop) the world is not drawn at all; under one
// that lets a little through, or one that leaves an edge open, it is.
TEST_F(ScenePass, AnOpaqueFullScreenLayerHidesTheWorld) {
    RedBox();
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>().Stretch();
    GameObject& layer = engine.CreateObject("Backdrop", &canvas);
    layer.AddComponent<RectTransform>().Stretch();
    Image& backdrop = layer.AddComponent<Image>();
    const struct {
        float alpha, inset;
        bool worldDrawn;
    } cases[] = {{1, 0, false}, {0.98f, 0, true}, {1, 4, true}};
    for (const auto& c : cases) {
        backdrop.color = {0.1f, 0.2f, 0.9f, c.alpha};
        layer.GetComponent<RectTransform>()->sizeDelta = {-2 * c.inset, -2 * c.inset};
        const std::array<uint8_t, 3> centre = CentrePixel(0);
        EXPECT_EQ(renderer_->meshesDrawn() > 0, c.worldDrawn) << c.alpha << " " << c.inset;
        if (!c.worldDrawn) {
            EXPECT_EQ(centre, (std::array<uint8_t, 3>{26, 51, 230})) << "the backdrop's own colour";
        }
    }
}

}  // namespace
}  // namespace kr
