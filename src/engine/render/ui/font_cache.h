#pragma once
// The baked distance-field glyphs of a font, kept in a file so later starts skip the baking. A cache file
// belongs to one font file and one baked size (its name and header carry a hash of both) and ends in a
// checksum; one that is short, altered or for another font is refused with a reason, never half read.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kr {

struct Glyph {
    int width = 0, height = 0;       // the bitmap, in pixels at the baked size
    float offsetX = 0, offsetY = 0;  // bitmap top-left from the pen on the baseline (y down), baked pixels
    float advance = 0;               // baked pixels
    std::vector<uint8_t> distance;   // width * height, row 0 at the top
};

struct BakedFont {
    std::map<uint32_t, Glyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, float> kerning;
    float ascent = 0, lineHeight = 0;
};

// A hash of the font file's bytes and the size its glyphs are baked at.
uint64_t FontCacheKey(const std::vector<uint8_t>& fontFile, float bakedSize);
// Where the cache of that key lives in `dir`.
std::string FontCachePath(const std::string& dir, uint64_t key);
// True with `out` filled when the file holds a whole cache of `key`. False when there is no such file
// (`error` left empty) or it cannot be used (`error` says why).
bool ReadFontCache(const std::string& path, uint64_t key, BakedFont* out, std::string* error);
// Writes the cache through a temporary file, so a crash never leaves half a cache; false when it cannot.
bool WriteFontCache(const std::string& path, uint64_t key, const BakedFont& font);

}  // namespace kr
