#pragma once
// The UI font: a TrueType file rasterised with stb_truetype into signed-distance glyphs (0.5 on the
// outline), so one atlas serves every text size. Latin-1 and a few symbols.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kr {

struct Glyph {
    int width = 0, height = 0;  // the bitmap, in pixels at the baked size
    float offsetX = 0, offsetY = 0;  // bitmap top-left from the pen on the baseline (y down), baked pixels
    float advance = 0;               // baked pixels
    std::vector<uint8_t> distance;   // width * height, row 0 at the top
};

class Font {
public:
    static constexpr float kBakedSize = 48;  // pixels per em the glyphs are baked at
    // Reads and bakes a font file; false with a one-line `error` when it cannot be read or is no font.
    bool Load(const std::string& path, std::string* error);
    // The first of `candidates` that loads; `error` names the last failure when none does.
    bool LoadFirst(const std::vector<std::string>& candidates, std::string* error);

    // The glyph of a code point, or of '?' when the font has none; null when not loaded.
    const Glyph* Find(uint32_t codepoint) const;
    float Kerning(uint32_t left, uint32_t right) const;  // baked pixels
    float ascent() const { return ascent_; }             // baked pixels above the baseline
    float lineHeight() const { return lineHeight_; }
    bool loaded() const { return !glyphs_.empty(); }
    const std::map<uint32_t, Glyph>& glyphs() const { return glyphs_; }

    // Decodes UTF-8; a malformed byte becomes U+FFFD.
    static std::vector<uint32_t> Decode(const std::string& utf8);

private:
    std::map<uint32_t, Glyph> glyphs_;
    std::map<std::pair<uint32_t, uint32_t>, float> kerning_;
    float ascent_ = 0, lineHeight_ = 0;
};

}  // namespace kr
