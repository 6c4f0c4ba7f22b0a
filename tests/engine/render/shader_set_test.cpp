// Shader programs are compiled when first drawn with, or one a frame ahead once a frame is shown: a start
// compiles only what its first frame needs (the renderer's start, the one program of the boxes and the
// text every first screen draws), a program that does not compile is reported once and draws nothing,
// shapes drawn before their own program is warm look as after, and a variant first used in a later frame (or
// again after the camera moved) is placed by that frame's camera.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "engine/render/gl_shader.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/offscreen_renderer.h"
#include "support/skip_without_gl.h"

namespace kr {
namespace {

constexpr int kWidth = 160, kHeight = 90;

const char* kVertex = "#version 300 es\nin vec2 aPos;\nvoid main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
const char* kFragment =
    "#version 300 es\nprecision highp float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
const char* kBroken = "#version 300 es\nprecision highp float;\nout vec4 c;\nvoid main() { c = nonsense; }\n";

class Shaders : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string skip = test::OpenOffscreenVideo(video_, kWidth, kHeight); !skip.empty())
            KR_SKIP_WITHOUT_GL(skip);
    }
    SdlVideo video_;
};

TEST_F(Shaders, AProgramIsCompiledWhenFirstUsedAndAFailureIsKeptNotRetried) {
    GlShader good, bad;
    good.Define("good", kVertex, kFragment, {"aPos"});
    bad.Define("bad", kVertex, kBroken, {"aPos"});
    EXPECT_FALSE(good.tried());
    EXPECT_EQ(good.Uniform("anything"), -1);  // nothing to ask before it is built
    EXPECT_TRUE(good.Use());
    EXPECT_TRUE(good.tried() && good.ok());

    EXPECT_FALSE(bad.Use());
    EXPECT_TRUE(bad.tried());
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().rfind("bad: fragment shader: ", 0), 0u) << bad.error();
    std::string error;
    EXPECT_FALSE(bad.Build(&error));
    EXPECT_EQ(error, bad.error());  // the same answer, from the one try
}

TEST_F(Shaders, TheSetBuildsInOrderAndReportsEachFailureOnce) {
    GlShader first, broken, last;
    first.Define("first", kVertex, kFragment, {"aPos"});
    broken.Define("broken", kVertex, kBroken, {"aPos"});
    last.Define("last", kVertex, kFragment, {"aPos"});
    GlShaderSet set;
    for (GlShader* s : {&first, &broken, &last}) set.Add(s);
    EXPECT_EQ(set.unbuilt(), 3u);

    EXPECT_EQ(set.BuildNext(), &first);
    EXPECT_TRUE(set.TakeFailures().empty());
    EXPECT_EQ(set.BuildNext(), &broken);
    const std::vector<std::string> failures = set.TakeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("broken: ", 0), 0u) << failures[0];
    EXPECT_TRUE(set.TakeFailures().empty());

    EXPECT_TRUE(last.Use());  // built by a draw, not by the set
    EXPECT_EQ(set.BuildNext(), nullptr);
    EXPECT_EQ(set.unbuilt(), 0u);
    std::string error;
    EXPECT_FALSE(set.BuildAll(&error));
    EXPECT_EQ(error.rfind("broken: ", 0), 0u) << error;
}

class RendererShaders : public test::OffscreenRenderTest {
protected:
    RendererShaders() : OffscreenRenderTest(kWidth, kHeight) {}

    // An opaque backdrop over the whole screen: a frame with no world under it.
    GameObject& Backdrop() {
        GameObject& root = engine.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        root.AddComponent<RectTransform>().Stretch();
        GameObject& layer = engine.CreateObject("Backdrop", &root);
        layer.AddComponent<RectTransform>().Stretch();
        layer.AddComponent<Image>().color = {0.1f, 0.2f, 0.3f, 1};
        return root;
    }

    // An unlit object of `shape` and `colour`, 1.5 m across, 10 m ahead of the origin at `x`.
    void Shape(MeshShape shape, float x, Color colour) {
        GameObject& o = engine.CreateObject("Shape");
        o.transform().SetLocalPosition({x, 0, 10});
        o.transform().SetLocalScale({1.5f, 1.5f, 1.5f});
        auto& r = o.AddComponent<MeshRenderer>();
        r.shape = shape;
        r.unlit = true;
        r.sharedMaterial()->color = colour;
    }
};

TEST_F(RendererShaders, AStartCompilesOnlyWhatItsFirstFrameDrawsAndTheRestOneACallAfterIt) {
    // The renderer's start built the one program the boxes and the text share; the UI's own five and the
    // six of the world (the sky, the world quads and the four mesh variants) wait.
    const size_t all = renderer_->shaders().unbuilt();
    EXPECT_GE(all, 11u);
    EXPECT_FALSE(renderer_->BuildAhead());  // before the first frame nothing is compiled ahead
    EXPECT_EQ(renderer_->shaders().unbuilt(), all);

    // The backdrop is a fill, drawn by the shared program until the fills' own is warm, and it hides the
    // world: the frame builds nothing.
    Backdrop();
    renderer_->Render(engine);
    const size_t left = renderer_->shaders().unbuilt();
    EXPECT_EQ(left, all);

    for (size_t i = left; i > 0; --i) {
        EXPECT_TRUE(renderer_->BuildAhead());
        EXPECT_EQ(renderer_->shaders().unbuilt(), i - 1);
    }
    EXPECT_FALSE(renderer_->BuildAhead());
    std::string error;
    EXPECT_TRUE(renderer_->shaders().BuildAll(&error)) << error;  // every program and variant compiles
}

TEST_F(RendererShaders, ShapesDrawnBeforeTheirProgramsAreWarmLookAsAfter) {
    GameObject& canvas = Backdrop();  // an opaque fill over the whole screen
    // A translucent and an opaque rounded panel, whose insides are fills, the translucent one over the
    // opaque one, and a turned one (drawn whole, not as a fill and its edge).
    struct Panel {
        Vec2 anchor, size;
        Color color;
        float degrees;
    };
    for (const Panel& p : {Panel{{0.4f, 0.5f}, {560, 400}, {0.9f, 0.5f, 0.1f, 1}, 0},
                           Panel{{0.55f, 0.45f}, {480, 320}, {0.2f, 0.8f, 0.4f, 0.6f}, 0},
                           Panel{{0.85f, 0.5f}, {240, 240}, {1, 1, 1, 0.8f}, 20}}) {
        GameObject& o = engine.CreateObject("Panel", &canvas);
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = p.anchor;
        rt.sizeDelta = p.size;
        o.transform().SetLocalRotation(Quat::FromEuler({0, 0, p.degrees}));
        Image& image = o.AddComponent<Image>();
        image.sprite = "rounded_rect";
        image.cornerRadius = 72;
        image.color = p.color;
    }
    // Text over them: until their own programs are warm, text and rounded edges share one program.
    GameObject& title = engine.CreateObject("Title", &canvas);
    RectTransform& rt = title.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.5f, 0.1f};
    rt.sizeDelta = {900, 160};
    Text& text = title.AddComponent<Text>();
    text.text = "Kennel Run";
    text.fontSize = 120;
    text.color = {1, 0, 0, 1};
    renderer_->Render(engine);
    const std::vector<uint8_t> before = ReadFramebuffer(kWidth, kHeight);
    int warmed = 0;
    while (renderer_->BuildAhead() || renderer_->WarmUpNext()) ++warmed;
    EXPECT_GE(warmed, 5);  // the rounded edge, the text, the fill drawn blended and not, and the mask
    EXPECT_FALSE(renderer_->WarmUpNext());
    renderer_->Render(engine);
    const std::vector<uint8_t> after = ReadFramebuffer(kWidth, kHeight);
    EXPECT_TRUE(before == after) << "a shape's pixels changed with the program drawing it";
    // Not a blank frame: where the translucent panel lies over the opaque one, both colours mix.
    const uint8_t* mixed = &after[(static_cast<size_t>(kHeight) / 2 * kWidth + kWidth / 2) * 4];
    EXPECT_GT(mixed[1], 100);
    EXPECT_GT(mixed[0], 100);
    bool red = false;  // and the text is drawn
    for (size_t i = 0; i < after.size(); i += 4) red = red || (after[i] > 200 && after[i + 1] < 60);
    EXPECT_TRUE(red);
}

TEST_F(RendererShaders, AVariantFirstUsedInALaterFrameAndOneUsedAgainFollowTheCamera) {
    Shape(MeshShape::Box, 0, {1, 0, 0, 1});
    const std::array<uint8_t, 3> red = CentrePixel();
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1], 60);

    // The camera steps right onto a sphere (the round variant, not drawn until now); the box leaves the
    // centre only if its variant took the new camera too.
    Shape(MeshShape::Sphere, 4, {0, 0, 1, 1});
    ASSERT_EQ(engine.FindAllByTag("MainCamera").size(), 1u);
    GameObject* camera = engine.FindAllByTag("MainCamera")[0];
    camera->transform().SetLocalPosition({4, 0, 0});
    const std::array<uint8_t, 3> blue = CentrePixel();
    EXPECT_LT(blue[0], 60);
    EXPECT_GT(blue[2], 200);

    camera->transform().SetLocalPosition({0, 0, 0});
    EXPECT_GT(CentrePixel()[0], 200);
}

}  // namespace
}  // namespace kr
