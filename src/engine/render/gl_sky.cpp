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

// The vertices on the horizon ring lie within a rounding of y = 0: a corner counts as on the horizon
// within a millionth of the dome's radius.
size_t GlSky::IndicesAboveHorizon(const MeshData& dome) {
    constexpr float kOnHorizon = 1e-6f;
    const auto corner = [&](size_t i) { return dome.vertices[dome.indices[i]].position.y; };
    size_t above = 0;
    while (above + 2 < dome.indices.size() &&
           std::min({corner(above), corner(above + 1), corner(above + 2)}) >= -kOnHorizon)
        above += 3;
    for (size_t i = above; i < dome.indices.size(); ++i)
        if (corner(i) > kOnHorizon) return dome.indices.size();
    return above;
}

void GlSky::Init(GlShaderSet& shaders) {
    for (GlShader* shader : {&above_, &below_}) {
        const bool clouds = shader == &above_;
        shader->Define(clouds ? "sky shader" : "sky shader (below the horizon)", shaders::kSkyVertex,
                       std::string("#version 300 es\n#define CLOUDS ") + (clouds ? "1" : "0") + "\n" +
                           shaders::kSkyFragment,
                       {"aPos", "aNormal", "aUv"});
        shaders.Add(shader);
    }
    aboveIndices_ = IndicesAboveHorizon(BuildMesh(MeshShape::Sphere));
}

// What both halves of the dome are drawn with in a frame.
struct GlSky::Frame {
    Mat4 viewProjection;
    float turn[2];
    Color tint;
    Vec3 sun;
    Color fog;
    bool fogOn;
};

void GlSky::SetUniforms(GlShader& shader, const Frame& frame) {
    glUniformMatrix4fv(shader.Uniform("uViewProj"), 1, GL_FALSE, frame.viewProjection.m);
    glUniform2f(shader.Uniform("uTurn"), frame.turn[0], frame.turn[1]);
    glUniform3f(shader.Uniform("uTint"), frame.tint.r, frame.tint.g, frame.tint.b);
    glUniform3f(shader.Uniform("uSunDir"), frame.sun.x, frame.sun.y, frame.sun.z);
    glUniform4f(shader.Uniform("uFog"), frame.fog.r, frame.fog.g, frame.fog.b, frame.fogOn ? 1.0f : 0.0f);
    glUniform1i(shader.Uniform("uClouds"), 0);
}

void GlSky::Draw(const GlView& view, const GlLighting& lighting, const Material* skybox) {
    Frame frame;
    // The camera's turn without its place: the dome goes where the camera goes.
    frame.viewProjection = view.projection * Mat4::View({0, 0, 0}, view.cameraRotation);
    frame.tint = skybox ? skybox->GetColor("_Tint") : Color::White();
    if (!(frame.tint == Color::White()))
        frame.tint = {std::min(frame.tint.r * 2, 1.25f), std::min(frame.tint.g * 2, 1.25f),
                      std::min(frame.tint.b * 2, 1.25f), 1};
    // The turn's cosine and sine once a frame rather than in every pixel.
    const float angle = (skybox ? skybox->GetFloat("_Rotation") : 0.0f) * 3.14159265f / 180;
    frame.turn[0] = std::cos(angle);
    frame.turn[1] = std::sin(angle);
    frame.sun = (-lighting.lightDirection).Normalized();
    frame.fog = lighting.fogColor;
    frame.fogOn = lighting.fogDensity > 0;
    drawCalls_ = 0;
    if (!above_.Use()) return;
    // Baked at the first sky drawn, not at the start: a first screen without a sky does not wait for it.
    if (!clouds_)
        clouds_ = GlTextures::UploadMask(kCloudSize, kCloudSize, CloudCover(kCloudSize).data(), true);
    SetUniforms(above_, frame);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, clouds_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const GlMesh& dome = meshes_.Get(MeshShape::Sphere);
    glBindVertexArray(dome.vao);
    // The lower half's own program once the shader set has built it ahead (a first screen does not wait
    // for a second sky program); until then, or should it fail, the clouds' one draws the whole dome.
    const GLsizei above = below_.ok() ? static_cast<GLsizei>(aboveIndices_) : dome.indexCount;
    glDrawElements(GL_TRIANGLES, above, GL_UNSIGNED_SHORT, nullptr);
    drawCalls_ = 1;
    if (above < dome.indexCount && below_.Use()) {
        ++drawCalls_;
        SetUniforms(below_, frame);
        glDrawElements(GL_TRIANGLES, dome.indexCount - above, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<size_t>(above) * sizeof(uint16_t)));
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace kr
