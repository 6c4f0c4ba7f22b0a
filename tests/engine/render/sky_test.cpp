// The sky's dome is drawn in two halves, the upper with the clouds' program and the lower with a cheaper
// one that has no clouds: the dome must split cleanly at the horizon, and the split sky must look as the
// whole dome drawn with the clouds' program does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/gl_screenshot.h"
#include "engine/render/gl_sky.h"
#include "engine/render/mesh.h"
#include "support/offscreen_video.h"
#include "support/skip_without_gl.h"

namespace kr {
namespace {

float LowestCorner(const MeshData& m, size_t first) {
    return std::min({m.vertices[m.indices[first]].position.y, m.vertices[m.indices[first + 1]].position.y,
                     m.vertices[m.indices[first + 2]].position.y});
}
float HighestCorner(const MeshData& m, size_t first) {
    return std::max({m.vertices[m.indices[first]].position.y, m.vertices[m.indices[first + 1]].position.y,
                     m.vertices[m.indices[first + 2]].position.y});
}

// The dome is the sphere mesh: if its triangles stopped coming top half first, the sky would quietly go
// back to one dearer draw, so every detail is held to a clean split in the middle.
TEST(SkyDome, TheSphereSplitsAtTheHorizonIntoTwoEqualHalves) {
    for (int detail = 0; detail < kMeshDetails; ++detail) {
        SCOPED_TRACE(detail);
        const MeshData sphere = BuildMesh(MeshShape::Sphere, detail);
        const size_t above = GlSky::IndicesAboveHorizon(sphere);
        EXPECT_EQ(above * 2, sphere.indices.size());
        for (size_t i = 0; i < above; i += 3)
            EXPECT_GE(LowestCorner(sphere, i), -1e-6f) << "triangle " << i / 3;
        for (size_t i = above; i < sphere.indices.size(); i += 3)
            EXPECT_LE(HighestCorner(sphere, i), 1e-6f) << "triangle " << i / 3;
    }
}

MeshData Triangles(const std::vector<float>& heights) {
    MeshData m;
    for (float y : heights) {
        m.indices.push_back(static_cast<uint16_t>(m.vertices.size()));
        m.vertices.push_back({{0, y, 0}, {0, 1, 0}, {0, 0}});
    }
    return m;
}

// Corner heights three to a triangle; the clouds' program serves any direction, so a mesh that does not
// split cleanly is drawn whole with it.
TEST(SkyDome, OnlyACleanSplitLeavesTrianglesToTheLowerProgram) {
    const struct {
        const char* what;
        std::vector<float> heights;
        size_t above;
    } cases[] = {
        {"above, then on the horizon and below", {0.5f, 0.2f, 0, 0, -0.1f, -0.5f}, 3},
        {"a corner a rounding below the horizon counts as on it", {0.3f, 0, -2e-8f, -2e-8f, -0.3f, -0.4f}, 3},
        {"a triangle across the horizon", {0.5f, 0.1f, 0.2f, 0.1f, -0.1f, 0, -0.5f, -0.2f, -0.3f}, 9},
        {"an upper triangle after a lower one", {0.5f, 0.1f, 0.2f, -0.1f, -0.2f, -0.3f, 0.4f, 0.3f, 0.2f}, 9},
        {"all below", {-0.1f, -0.2f, -0.3f}, 0},
        {"all above", {0.1f, 0.2f, 0.3f}, 3},
        {"no triangles", {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlSky::IndicesAboveHorizon(Triangles(c.heights)), c.above) << c.what;
}

constexpr int kWidth = 256, kHeight = 144;

// Draws the sky looking a little down at the horizon, towards the sun's side, with the lower half's own
// program (`split`) or with the whole dome drawn by the clouds' program.
std::vector<uint8_t> DrawSky(bool split, bool fog) {
    GlSky sky;
    GlShaderSet shaders;
    sky.Init(shaders);
    std::string error;
    if (split) {
        EXPECT_TRUE(shaders.BuildAll(&error)) << error;
    }
    GlView view;
    view.projection = Mat4::Perspective(90, 16.0f / 9, 0.3f, 1500);
    view.cameraRotation = Quat::FromEuler({20, 150, 0});
    GlLighting lighting;
    lighting.lightDirection = Quat::FromEuler({8, -35, 0}).Rotate({0, 0, 1});  // a low sun: its halo crosses
    lighting.fogDensity = fog ? 0.004f : 0;
    Material skybox;
    skybox.SetFloat("_Rotation", 30);
    skybox.SetColor("_Tint", {0.55f, 0.5f, 0.45f, 1});
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(1, 0, 1, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    sky.Draw(view, lighting, &skybox);
    return ReadFramebuffer(kWidth, kHeight);
}

TEST(SkyDome, TheSplitSkyLooksAsTheWholeDomeDrawnWithTheCloudsProgram) {
    SdlVideo video;
    if (const std::string skip = test::OpenOffscreenVideo(video, kWidth, kHeight); !skip.empty()) {
        KR_SKIP_WITHOUT_GL(skip);
    }
    for (const bool fog : {false, true}) {
        SCOPED_TRACE(fog ? "fog" : "no fog");
        const std::vector<uint8_t> split = DrawSky(true, fog), whole = DrawSky(false, fog);
        ASSERT_EQ(split.size(), whole.size());
        int differing = 0, largest = 0;
        for (size_t i = 0; i < split.size(); i += 4) {
            int d = 0;
            for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(split[i + c] - whole[i + c]));
            differing += d > 0;
            largest = std::max(largest, d);
            // The clear colour (magenta) left anywhere is a hole in the dome.
            EXPECT_FALSE(split[i] == 255 && split[i + 1] == 0 && split[i + 2] == 255) << "pixel " << i / 4;
        }
        EXPECT_LE(largest, 1);
        EXPECT_LE(differing, 4);
        // The horizon crosses the picture: its first and last rows are the two halves' colours.
        const size_t lastRow = static_cast<size_t>(kWidth) * (kHeight - 1) * 4;
        EXPECT_GT(std::abs(split[2] - split[lastRow + 2]) + std::abs(split[0] - split[lastRow]), 20);
    }
}

}  // namespace
}  // namespace kr
