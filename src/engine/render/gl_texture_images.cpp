/*
 * Paints small tiling RGBA images from formulas. MakeTextureImage picks a painter by name and
 * Paint calls it once per pixel with u and v in 0..1, turning the returned colour into bytes. The
 * painters build on two noises, Hash for single grains and ValueNoise for soft patches, and on
 * Band and Mix to lay lines over a base colour. Nothing is cached, so each call paints the image
 * again.
 */
#include "engine/render/gl_texture_images.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace kr {

namespace {

struct Rgb {
    float r, g, b;
};

// A repeatable hash noise in 0..1, so every run draws the same textures.
float Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, so the result is the same on every platform; the
    // seed gives each use its own pattern on the same lattice.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Smooth noise that wraps every `period` cells, so the texture tiles without a seam.
float ValueNoise(float x, float y, int period, int seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto h = [&](int i, int j) {
        // The second remainder handles negative cells: with a period of 4, -1 gives -1, then 3, so
        // it meets the last column.
        return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * sx;
    float b = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// u, v in 0..1 over the texture.
using Painter = std::function<Rgb(float u, float v)>;

TextureImage Paint(int size, float metresU, float metresV, const Painter& paint) {
    TextureImage t;
    t.width = t.height = size;
    t.metresU = metresU;
    t.metresV = metresV;
    t.rgba.resize(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampled at pixel centres, so u and v never reach 0 or 1 exactly: in a 64 pixel image
            // they run from 0.5/64 to 63.5/64.
            Rgb c = paint((x + 0.5f) / size, (y + 0.5f) / size);
            uint8_t* p = &t.rgba[(static_cast<size_t>(y) * size + x) * 4];
            // Adding 0.5 rounds to the nearest byte, as the cast truncates: 0.5 becomes 127.5,
            // then 128. The clamp lets painters overshoot 0..1.
            p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            p[3] = 255;
        }
    return t;
}

Rgb Asphalt(float u, float v) {
    // The period passed equals the factor on u and v, which is what makes the noise meet itself at
    // the edges; change them together.
    float n = ValueNoise(u * 64, v * 64, 64, 1) * 0.6f + ValueNoise(u * 16, v * 16, 16, 2) * 0.4f;
    float grain = Hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 3) > 0.93f ? 0.06f : 0;
    float g = 0.19f + n * 0.06f + grain;
    return {g, g, g * 1.04f};
}

// 1 inside [a, b], with a soft edge of `soft`.
float Band(float x, float a, float b, float soft = 0.004f) {
    // The ramp is centred on the edge: with a soft of 0.004, an edge at 0.25 rises from 0 at 0.248
    // to 1 at 0.252 and is 0.5 at the edge itself.
    auto step = [soft](float e, float t) { return std::clamp((t - e) / soft + 0.5f, 0.0f, 1.0f); };
    return step(a, x) * (1 - step(b, x));
}

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Road(float u, float v) {
    // The road repeats every 12 m and asphalt every 4 m, so v * 3 keeps the grain at its usual
    // length; a whole factor also keeps the tile seamless.
    Rgb c = Asphalt(u, v * 3);
    const Rgb white{0.92f, 0.92f, 0.9f}, yellow{0.95f, 0.78f, 0.15f};
    float dash = v < 0.5f ? 1.0f : 0.0f;  // 6 m painted, 6 m gap
    for (float lane : {0.25f, 0.75f}) c = Mix(c, white, Band(u, lane - 0.008f, lane + 0.008f) * dash);
    // The two lines do not overlap even with their soft edges, so the sum stays within 0..1 as Mix
    // needs.
    c = Mix(c, yellow, Band(u, 0.485f, 0.496f) + Band(u, 0.504f, 0.515f));
    // Edge lines keep the road's border readable from the chase camera.
    c = Mix(c, white, Band(u, 0.02f, 0.032f) + Band(u, 0.968f, 0.98f));
    return c;
}

Rgb Zebra(float u, float v) {
    Rgb c = Asphalt(u, v);
    // With one repeat a metre, the stripe is 0.56 m wide and bare asphalt fills the rest.
    float stripe = Band(u, 0.22f, 0.78f, 0.02f);
    return Mix(c, {0.93f, 0.93f, 0.91f}, stripe * Band(v, 0.03f, 0.97f));
}

Rgb Sidewalk(float u, float v) {
    float n = ValueNoise(u * 32, v * 32, 32, 4);
    // 1 along the border and 0 inside the slab. The 0.02 on each side is 3 cm of a 1.5 m tile, so
    // two neighbouring tiles share a 6 cm joint.
    float joint = 1 - Band(u, 0.02f, 0.98f, 0.01f) * Band(v, 0.02f, 0.98f, 0.01f);
    float g = 0.72f + n * 0.06f - joint * 0.18f;
    return {g, g * 0.99f, g * 0.96f};
}

Rgb Grass(float u, float v) {
    float n = ValueNoise(u * 24, v * 24, 24, 5) * 0.6f + ValueNoise(u * 96, v * 96, 96, 6) * 0.4f;
    return {0.24f + n * 0.1f, 0.5f + n * 0.14f, 0.18f + n * 0.06f};
}

Rgb Windows(float u, float v) {
    const Rgb wall{0.97f, 0.97f, 0.96f};
    // v runs up a storey: a window from 0.9 m to 2.3 m; u across a 3 m bay: from 0.55 m to 2.45 m.
    float window = Band(v, 0.3f, 0.77f, 0.01f) * Band(u, 0.18f, 0.82f, 0.01f);
    // Glass darker at the top, with a faint reflection streak.
    Rgb glass{0.16f + v * 0.1f, 0.22f + v * 0.12f, 0.3f + v * 0.12f};
    // Subtracting part of v slants the streak: halfway up, at v = 0.5, it lies between u = 0.5 and
    // 0.56. Mixed at half strength, it leaves the glass showing through.
    glass = Mix(glass, {0.5f, 0.58f, 0.66f}, Band(u - v * 0.4f, 0.3f, 0.36f, 0.02f) * 0.5f);
    // A sill below each window.
    float sill = Band(v, 0.27f, 0.3f, 0.005f) * Band(u, 0.16f, 0.84f, 0.005f);
    Rgb c = Mix(wall, glass, window);
    return Mix(c, {0.8f, 0.8f, 0.78f}, sill);
}

Rgb Brick(float u, float v) {
    int row = static_cast<int>(v * 8);
    // Odd rows move by 0.125 of the tile, half of a brick that is a quarter wide. The eight rows
    // are an even count, so the alternation carries on into the tile above.
    float shift = (row % 2) * 0.125f;
    float bu = std::fmod(u * 4 + shift * 4, 1.0f), bv = std::fmod(v * 8, 1.0f);
    float mortar = 1 - Band(bu, 0.04f, 0.96f, 0.02f) * Band(bv, 0.08f, 0.92f, 0.04f);
    float n = Hash(static_cast<int>(u * 4 + shift * 4), row, 7) * 0.12f;
    return Mix({0.62f + n, 0.3f + n * 0.5f, 0.22f}, {0.78f, 0.76f, 0.72f}, mortar);
}

Rgb Roof(float u, float v) {
    float n = ValueNoise(u * 48, v * 48, 48, 8) * 0.5f +
              Hash(static_cast<int>(u * 128), static_cast<int>(v * 128), 9) * 0.2f;
    float g = 0.42f + n * 0.14f;
    return {g, g * 0.98f, g * 0.95f};
}

Rgb Checker(float u, float v) {
    // True when exactly one of the two is in its lower half, so (0.25, 0.25) is dark and (0.75,
    // 0.25) light.
    bool on = (u < 0.5f) != (v < 0.5f);
    float g = on ? 0.75f : 0.55f;
    return {g, g, g};
}

}  // namespace

std::optional<TextureImage> MakeTextureImage(const std::string& name) {
    // Names must match exactly. The numbers are the size in pixels, then metres per repeat along u
    // and v, with 0 stretching the image once across the face, as the road does over its width.
    if (name == "asphalt") return Paint(128, 4, 4, Asphalt);
    if (name == "road") return Paint(256, 0, 12, Road);
    if (name == "zebra") return Paint(64, 1, 0, Zebra);
    if (name == "sidewalk") return Paint(64, 1.5f, 1.5f, Sidewalk);
    if (name == "grass") return Paint(128, 3, 3, Grass);
    if (name == "brick") return Paint(128, 1, 1, Brick);
    if (name == "roof") return Paint(128, 4, 4, Roof);
    if (name == "checker") return Paint(64, 2, 2, Checker);
    if (name == "windows") {
        TextureImage t = Paint(64, 3, 3, Windows);
        t.wallsOnly = true;
        return t;
    }
    return std::nullopt;
}

}  // namespace kr
