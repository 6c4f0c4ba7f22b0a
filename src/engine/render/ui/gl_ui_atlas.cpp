#include "engine/render/ui/gl_ui_atlas.h"

#include <vector>

#include "engine/render/gl_textures.h"
#include "engine/render/ui/gl_sprite_shapes.h"
#include "engine/render/ui/parallel_for.h"

namespace kr {

namespace {

// The atlas byte of texel (x, y).
size_t At(int x, int y) { return static_cast<size_t>(y) * GlUiAtlas::kWidth + static_cast<size_t>(x); }

// Copies a glyph's distances into the atlas at (x, y).
void Blit(std::vector<uint8_t>& atlas, int x, int y, int w, int h, const uint8_t* alpha) {
    for (int row = 0; row < h; ++row)
        std::copy(alpha + static_cast<size_t>(row) * w, alpha + static_cast<size_t>(row + 1) * w,
                  atlas.begin() + static_cast<std::ptrdiff_t>(At(x, y + row)));
}

AtlasRect RectOf(int x, int y, int w, int h, bool distanceField) {
    const float W = GlUiAtlas::kWidth, H = GlUiAtlas::kHeight;
    return {x / W, y / H, (x + w) / W, (y + h) / H, distanceField};
}

}  // namespace

GlUiAtlas::~GlUiAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

UiAtlasImage GlUiAtlas::Compose(const Font& font) {
    UiAtlasImage image;
    // Only the alpha is kept: every texel reads as white (see GlTextures::UploadMask).
    std::vector<uint8_t>& atlas = image.alpha;
    atlas.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    // An opaque texel at the origin for untextured shapes.
    atlas[0] = 255;
    // Sprites on the left half, in a grid of cells.
    const int columns = (kWidth / 2) / kSpriteCell;
    const std::vector<std::string>& names = SpriteNames();
    // Each sprite is drawn straight into its own cell, in parallel: the cells do not overlap.
    ParallelFor(names.size(), [&](size_t index) {
        const int i = static_cast<int>(index);
        RasterizeSprite(names[index], kSpriteCell,
                        &atlas[At((i % columns) * kSpriteCell, (i / columns) * kSpriteCell)], kWidth);
    });
    for (size_t index = 0; index < names.size(); ++index) {
        const int i = static_cast<int>(index), x = (i % columns) * kSpriteCell,
                  y = (i / columns) * kSpriteCell;
        image.sprites[names[index]] = RectOf(x, y, kSpriteCell, kSpriteCell, IsDistanceField(names[index]));
    }
    // Glyphs on the right half, on shelves.
    int x = kWidth / 2, y = 0, shelf = 0;
    for (const auto& [code, g] : font.glyphs()) {
        if (g.width == 0) continue;
        if (x + g.width + 1 > kWidth) {
            x = kWidth / 2;
            y += shelf + 1;
            shelf = 0;
        }
        if (y + g.height > kHeight) break;
        Blit(atlas, x, y, g.width, g.height, g.distance.data());
        image.glyphs[code] = RectOf(x, y, g.width, g.height, true);
        x += g.width + 1;
        shelf = std::max(shelf, g.height);
    }
#ifndef __EMSCRIPTEN__  // (the browser's mask goes up as RGBA, with levels of its own)
    image.levels = GlTextures::MipLevels(kWidth, kHeight, 1, atlas.data());
#endif
    return image;
}

void GlUiAtlas::Reserve() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = GlTextures::UploadMask(kWidth, kHeight, nullptr, false);
}

void GlUiAtlas::Upload(UiAtlasImage image) {
    sprites_ = std::move(image.sprites);
    glyphs_ = std::move(image.glyphs);
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = GlTextures::UploadMask(kWidth, kHeight, image.alpha.data(), false,
                                      image.levels.empty() ? nullptr : &image.levels);
}

const AtlasRect* GlUiAtlas::Sprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

const AtlasRect* GlUiAtlas::Glyph(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

}  // namespace kr
