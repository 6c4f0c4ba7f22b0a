#include "engine/render/gl_textures.h"

#include <algorithm>
#include <vector>

#include "platform/log.h"

namespace kr {

GlTextures::~GlTextures() {
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
}

namespace {

// The next smaller mipmap level: each texel the mean of the (up to) 2x2 texels above it, each row's pair
// averaged first and rounded as the driver's own mipmaps are, so pictures come out as they did.
std::vector<uint8_t> HalfSize(const uint8_t* pixels, int width, int height, int channels, int* halfW,
                              int* halfH) {
    *halfW = std::max(width / 2, 1);
    *halfH = std::max(height / 2, 1);
    std::vector<uint8_t> half(static_cast<size_t>(*halfW) * *halfH * channels);
    auto at = [&](int x, int y, int c) {
        return pixels[(static_cast<size_t>(std::min(y, height - 1)) * width + std::min(x, width - 1)) *
                          channels +
                      c];
    };
    for (int y = 0; y < *halfH; ++y)
        for (int x = 0; x < *halfW; ++x)
            for (int c = 0; c < channels; ++c) {
                const int top = (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + 1) / 2;
                const int bottom = (at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c) + 1) / 2;
                half[(static_cast<size_t>(y) * *halfW + x) * channels + c] =
                    static_cast<uint8_t>((top + bottom + 1) / 2);
            }
    return half;
}

// A new texture with every mipmap level uploaded, wrapping or clamped, filtered trilinearly. The levels are
// made here (or given, made before) rather than by glGenerateMipmap: on a software driver that compiles a
// blit shader for each format on first use, which costs a start far more than averaging the texels.
GLuint UploadLevels(GLint internalFormat, GLenum format, int channels, int width, int height,
                    const uint8_t* pixels, bool repeat, const std::vector<std::vector<uint8_t>>* given) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    const std::vector<std::vector<uint8_t>> made =
        pixels && !given ? GlTextures::MipLevels(width, height, channels, pixels)
                         : std::vector<std::vector<uint8_t>>{};
    const std::vector<std::vector<uint8_t>>& levels = given ? *given : made;
    for (int l = 1; width > 1 || height > 1; ++l) {
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        // Without pixels, every level is only made room for.
        const uint8_t* level = static_cast<size_t>(l) <= levels.size() ? levels[l - 1].data() : nullptr;
        glTexImage2D(GL_TEXTURE_2D, l, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, level);
    }
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    return id;
}

}  // namespace

std::vector<std::vector<uint8_t>> GlTextures::MipLevels(int width, int height, int channels,
                                                        const uint8_t* pixels) {
    std::vector<std::vector<uint8_t>> levels;
    while (width > 1 || height > 1) {
        levels.push_back(HalfSize(pixels, width, height, channels, &width, &height));
        pixels = levels.back().data();
    }
    return levels;
}

GLuint GlTextures::Upload(int width, int height, const uint8_t* rgba, bool repeat) {
    return UploadLevels(GL_RGBA, GL_RGBA, 4, width, height, rgba, repeat, nullptr);
}

GLuint GlTextures::UploadMask(int width, int height, const uint8_t* alpha, bool repeat,
                              const std::vector<std::vector<uint8_t>>* levels) {
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no texture swizzle: the mask goes up as white with it as alpha (its levels made again).
    if (!alpha) return UploadLevels(GL_RGBA, GL_RGBA, 4, width, height, nullptr, repeat, nullptr);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) rgba[i * 4 + 3] = alpha[i];
    return Upload(width, height, rgba.data(), repeat);
#endif
    const GLuint id = UploadLevels(GL_R8, GL_RED, 1, width, height, alpha, repeat, levels);
    // The one channel is stored as red and read as alpha, under white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    return id;
}

const GlTexture* GlTextures::Get(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return &it->second;
    if (missing_.count(name)) return nullptr;
    std::optional<TextureImage> image = MakeTextureImage(name);
    if (!image) {
        missing_.insert(name);
        log_.Error("Renderer: no texture named \"" + name + "\"; the material is drawn in its colour");
        return nullptr;
    }
    GlTexture t{Upload(image->width, image->height, image->rgba.data(), true), image->metresU, image->metresV,
                image->wallsOnly};
    return &textures_.emplace(name, t).first->second;
}

}  // namespace kr
