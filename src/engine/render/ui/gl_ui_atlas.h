#pragma once
// One texture for everything the UI draws from: the procedural sprites and the font's glyphs, so a whole
// canvas goes out in one draw call.
#include <GLES3/gl3.h>

#include <map>
#include <string>

#include "engine/render/ui/font.h"

namespace kr {

struct AtlasRect {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 at the top of the image
    bool distanceField = true;
};

class GlUiAtlas {
public:
    GlUiAtlas() = default;
    ~GlUiAtlas();
    GlUiAtlas(const GlUiAtlas&) = delete;
    GlUiAtlas& operator=(const GlUiAtlas&) = delete;

    // Draws the sprites, packs the font's glyphs (an unloaded font packs none) and uploads the texture.
    void Build(const Font& font);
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
