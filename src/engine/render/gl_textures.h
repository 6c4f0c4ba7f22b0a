#pragma once
// GPU textures: the procedural surface textures by name (uploaded on first use, with mipmaps) and
// plain textures from pixels (pictures) or from alpha alone (the UI atlas, the sky's clouds).
#include <GLES3/gl3.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/gl_texture_images.h"

namespace kr {

class Log;

struct GlTexture {
    GLuint id = 0;
    float metresU = 0, metresV = 0;
    bool wallsOnly = false;
};

class GlTextures {
public:
    explicit GlTextures(Log& log) : log_(log) {}
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    // The texture of that name; null (and one log line per name) when there is none.
    const GlTexture* Get(const std::string& name);

    // Uploads RGBA pixels; repeating with mipmaps, or clamped and filtered for sprites and glyphs.
    static GLuint Upload(int width, int height, const uint8_t* rgba, bool repeat);
    // Uploads one byte a texel that shaders read as white with that alpha (a quarter of an RGBA
    // texture): masks and distance fields; filtered as Upload does. With no `alpha`, a texture of the
    // same size, format and sampling whose texels are not given (a shader's code can be made for it).
    // `levels`, when given, are its MipLevels, made beforehand (on a thread, say).
    static GLuint UploadMask(int width, int height, const uint8_t* alpha, bool repeat,
                             const std::vector<std::vector<uint8_t>>* levels = nullptr);
    // Every mipmap level below an image's own, largest first, each texel the rounded mean of the 2x2
    // above it; needs no GL context.
    static std::vector<std::vector<uint8_t>> MipLevels(int width, int height, int channels,
                                                       const uint8_t* pixels);

private:
    Log& log_;
    std::map<std::string, GlTexture> textures_;
    std::set<std::string> missing_;
};

}  // namespace kr
