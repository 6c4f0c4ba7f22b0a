#include "engine/render/gl_sky.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/gl_scene_shaders.h"
#include "engine/render/gl_textures.h"

namespace kr {

namespace {

float Hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Smooth noise that wraps every `period` cells, its lattice hashed once: one octave of the cloud cover.
class WrappingNoise {
public:
    explicit WrappingNoise(int period) : period_(period), lattice_(static_cast<size_t>(period) * period) {
        for (int j = 0; j < period; ++j)
            for (int i = 0; i < period; ++i) lattice_[static_cast<size_t>(j) * period + i] = Hash(i, j);
    }
    // (x, y) in cells, not negative.
    float At(float x, float y) const {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0, fy = y - y0, sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float a = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * sx;
        const float b = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * sx;
        return a + (b - a) * sy;
    }

private:
    float h(int i, int j) const { return lattice_[static_cast<size_t>(j % period_) * period_ + i % period_]; }
    int period_;
    std::vector<float> lattice_;
};

constexpr int kCloudSize = 256;

// Four octaves of noise in a tile that repeats without a seam: the cloud cover (alpha only), baked once so
// the sky costs one texture read a pixel.
std::vector<uint8_t> CloudCover(int size) {
    const WrappingNoise octaves[] = {WrappingNoise(4), WrappingNoise(8), WrappingNoise(16),
                                     WrappingNoise(32)};
    std::vector<uint8_t> alpha(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float v = 0, amplitude = 0.5f;
            for (int octave = 0, cells = 4; octave < 4; ++octave, cells *= 2, amplitude *= 0.5f)
                v += amplitude * octaves[octave].At(x * cells / static_cast<float>(size),
                                                    y * cells / static_cast<float>(size));
            alpha[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255);
        }
    return alpha;
}

}  // namespace

GlSky::~GlSky() {
    if (clouds_) glDeleteTextures(1, &clouds_);
}

void GlSky::Init(GlShaderSet& shaders) {
    shader_.Define("sky shader", shaders::kSkyVertex, shaders::kSkyFragment, {"aPos", "aNormal", "aUv"});
    shaders.Add(&shader_);
}

void GlSky::Draw(const GlView& view, const GlLighting& lighting, const Material* skybox) {
    // The camera's turn without its place: the dome goes where the camera goes.
    const Mat4 turn = Mat4::View({0, 0, 0}, view.cameraRotation);
    const Mat4 vp = view.projection * turn;
    Color tint = skybox ? skybox->GetColor("_Tint") : Color::White();
    if (!(tint == Color::White()))
        tint = {std::min(tint.r * 2, 1.25f), std::min(tint.g * 2, 1.25f), std::min(tint.b * 2, 1.25f), 1};
    if (!shader_.Use()) return;
    // Baked at the first sky drawn, not at the start: a first screen without a sky does not wait for it.
    if (!clouds_)
        clouds_ = GlTextures::UploadMask(kCloudSize, kCloudSize, CloudCover(kCloudSize).data(), true);
    glUniformMatrix4fv(shader_.Uniform("uViewProj"), 1, GL_FALSE, vp.m);
    // The turn's cosine and sine once a frame rather than in every pixel.
    const float angle = (skybox ? skybox->GetFloat("_Rotation") : 0.0f) * 3.14159265f / 180;
    glUniform2f(shader_.Uniform("uTurn"), std::cos(angle), std::sin(angle));
    glUniform3f(shader_.Uniform("uTint"), tint.r, tint.g, tint.b);
    const Vec3 sun = (-lighting.lightDirection).Normalized();
    glUniform3f(shader_.Uniform("uSunDir"), sun.x, sun.y, sun.z);
    glUniform4f(shader_.Uniform("uFog"), lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b,
                lighting.fogDensity > 0 ? 1.0f : 0.0f);
    glUniform1i(shader_.Uniform("uClouds"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, clouds_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    meshes_.Draw(MeshShape::Sphere);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace kr
