// Uploaded textures as shaders sample them: a mask (the UI atlas, the clouds) reads as white with its
// alpha, and every mipmap level the upload makes is the mean of the level above it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/device/sdl_video.h"
#include "engine/render/gl_screenshot.h"
#include "engine/render/gl_shader.h"
#include "engine/render/gl_textures.h"
#include "support/offscreen_video.h"
#include "support/skip_without_gl.h"

namespace kr {
namespace {

constexpr int kSize = 8;

const char* kVertex = R"(#version 300 es
in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
)";

// Every pixel shows the texel a quarter of the way in at one mipmap level: its colour, or its alpha
// (the framebuffer read back is made opaque) as grey.
const char* kFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
uniform float uLevel;
uniform bool uAlpha;
out vec4 fragColor;
void main() {
  vec4 t = textureLod(uTex, vec2(0.25, 0.25), uLevel);
  fragColor = uAlpha ? vec4(t.aaa, 1.0) : vec4(t.rgb, 1.0);
}
)";

class Textures : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string skip = test::OpenOffscreenVideo(video_, kSize, kSize); !skip.empty())
            KR_SKIP_WITHOUT_GL(skip);
        std::string error;
        ASSERT_TRUE(shader_.Build(kVertex, kFragment, {"aPos"}, &error)) << error;
    }

    // The colour sampled from `texture` at `level` and its alpha, as RGBA bytes.
    std::array<uint8_t, 4> Sample(GLuint texture, float level) {
        const std::array<uint8_t, 3> rgb = Draw(texture, level, false);
        return {rgb[0], rgb[1], rgb[2], Draw(texture, level, true)[0]};
    }

    std::array<uint8_t, 3> Draw(GLuint texture, float level, bool alpha) {
        const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        GLuint vbo = 0;
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        shader_.Use();
        glUniform1i(shader_.Uniform("uTex"), 0);
        glUniform1f(shader_.Uniform("uLevel"), level);
        glUniform1i(shader_.Uniform("uAlpha"), alpha ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_BLEND);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDeleteBuffers(1, &vbo);
        const std::vector<uint8_t> rgba = ReadFramebuffer(kSize, kSize);
        return {rgba[0], rgba[1], rgba[2]};
    }

    SdlVideo video_;
    GlShader shader_;
};

// 4 x 4 texels: the top-left 2 x 2 quarter is 10, 20, 30, 40; the rest 200.
std::vector<uint8_t> Quarters(int channels) {
    std::vector<uint8_t> pixels(16 * static_cast<size_t>(channels), 200);
    const uint8_t corner[2][2] = {{10, 20}, {30, 40}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(static_cast<size_t>(y) * 4 + x) * channels + c] = corner[y][x];
    return pixels;
}

TEST_F(Textures, AMaskReadsWhiteWithItsAlphaAtEveryLevel) {
    const GLuint mask = GlTextures::UploadMask(4, 4, Quarters(1).data(), false);
    // Level 1's first texel is the mean of the top-left quarter: ((10 + 20) / 2 + (30 + 40) / 2) / 2.
    const std::array<uint8_t, 4> level1 = Sample(mask, 1);
    EXPECT_EQ(level1[0], 255);
    EXPECT_EQ(level1[1], 255);
    EXPECT_EQ(level1[2], 255);
    EXPECT_NEAR(level1[3], 25, 1);
    // Level 2 is one texel: the mean of the four quarters' 25, 200, 200 and 200, pairs first.
    EXPECT_NEAR(Sample(mask, 2)[3], 157, 1);
    glDeleteTextures(1, &mask);
}

TEST_F(Textures, AColourTextureKeepsItsColoursAtEveryLevel) {
    const GLuint rgba = GlTextures::Upload(4, 4, Quarters(4).data(), false);
    for (uint8_t channel : Sample(rgba, 1)) EXPECT_NEAR(channel, 25, 1);
    for (uint8_t channel : Sample(rgba, 2)) EXPECT_NEAR(channel, 157, 1);
    glDeleteTextures(1, &rgba);
}

}  // namespace
}  // namespace kr
