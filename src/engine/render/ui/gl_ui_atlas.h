#pragma once
// One texture for everything the UI draws from: the procedural sprites and the font's glyphs, so a whole
// canvas goes out in one draw call.
#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/render/ui/font.h"

namespace kr {

struct AtlasRect {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 at the top of the image
    bool distanceField = true;
};

// The atlas's texels (alpha only) and where each sprite and glyph lies in them: all that can be made
// without a GL context.
struct UiAtlasImage {
    std::vector<uint8_t> alpha;
    std::vector<std::vector<uint8_t>> levels;  // its mipmap levels, made with it
    std::map<std::string, AtlasRect> sprites;
    std::map<uint32_t, AtlasRect> glyphs;
};

class GlUiAtlas {
public:
    GlUiAtlas() = default;
    ~GlUiAtlas();
    GlUiAtlas(const GlUiAtlas&) = delete;
    GlUiAtlas& operator=(const GlUiAtlas&) = delete;

    // Draws the sprites and packs the font's glyphs (an unloaded font packs none).
    static UiAtlasImage Compose(const Font& font);
    // A texture sampled as the atlas's will be, before its image is composed: what is drawn with it
    // meanwhile gets its shader code made for the atlas.
    void Reserve();
    // Uploads a composed image as the texture.
    void Upload(UiAtlasImage image);
    // Compose and Upload.
    void Build(const Font& font) { Upload(Compose(font)); }
    // Null for an unknown sprite or glyph.
    const AtlasRect* Sprite(const std::string& name) const;
    const AtlasRect* Glyph(uint32_t codepoint) const;
    GLuint texture() const { return texture_; }

    static constexpr int kWidth = 2048, kHeight = 1024, kSpriteCell = 128;

private:
    GLuint texture_ = 0;
    std::map<std::string, AtlasRect> sprites_;
    std::map<uint32_t, AtlasRect> glyphs_;
};

}  // namespace kr
