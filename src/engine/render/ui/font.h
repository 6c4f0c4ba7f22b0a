#pragma once
// The UI font: a TrueType file rasterised with stb_truetype into signed-distance glyphs (0.5 on the
// outline), so one atlas serves every text size. Latin-1 and a few symbols.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/render/ui/font_cache.h"

namespace kr {

class Font {
public:
    static constexpr float kBakedSize = 48;  // pixels per em the glyphs are baked at
    // Reads and bakes a font file; false with a one-line `error` when it cannot be read or is no font.
    // With a `cacheDir` the glyphs come from the cache of this file there when it has one, and are written
    // there when baked; a cache that cannot be used is baked again, with one line in `cacheNote`.
    bool Load(const std::string& path, std::string* error, const std::string& cacheDir = "",
              std::string* cacheNote = nullptr);
    // The first of `candidates` that loads; `error` names the last failure when none does.
    bool LoadFirst(const std::vector<std::string>& candidates, std::string* error,
                   const std::string& cacheDir = "", std::string* cacheNote = nullptr);

    // The glyph of a code point, or of '?' when the font has none; null when not loaded.
    const Glyph* Find(uint32_t codepoint) const;
    float Kerning(uint32_t left, uint32_t right) const;  // baked pixels
    float ascent() const { return baked_.ascent; }       // baked pixels above the baseline
    float lineHeight() const { return baked_.lineHeight; }
    bool loaded() const { return !baked_.glyphs.empty(); }
    const std::map<uint32_t, Glyph>& glyphs() const { return baked_.glyphs; }

    // Decodes UTF-8; a malformed byte becomes U+FFFD.
    static std::vector<uint32_t> Decode(const std::string& utf8);

private:
    BakedFont baked_;
};

}  // namespace kr
