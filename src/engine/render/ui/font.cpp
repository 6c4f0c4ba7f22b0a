/*
 * Turns a TrueType file into distance-field glyphs, metrics and kerning held in baked_, and
 * decodes UTF-8 into the code points that look them up. Load reads and checks the file, tries the
 * cache, and only on a miss bakes the glyphs and kerning in parallel and writes the cache.
 * Measures are in pixels at kBakedSize, so text at another size has to scale them again. Find and
 * Kerning only read the result.
 */
#include "engine/render/ui/font.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/render/ui/glyph_field.h"
#include "engine/render/ui/parallel_for.h"
#include "platform/file_read.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace kr {

namespace {

constexpr size_t kMaxFontBytes = 32u << 20;
constexpr int kPadding = 6;             // pixels of distance field around each glyph
constexpr unsigned char kOnEdge = 128;  // the field's value on the outline
constexpr float kPixelDistScale = 128.0f / kPadding;

// The font is named by a setting: a FIFO, a device or a directory is refused, never waited on.
bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    std::string text, why;
    if (!ReadRegularFile(path, kMaxFontBytes, &text, &why)) {
        *error = "the font " + path + ": " + why;
        return false;
    }
    bytes->assign(text.begin(), text.end());
    return true;
}

// Gives 204 codes without repeats: 95 of ASCII, 96 of Latin-1 and 13 symbols; the controls from
// 127 to 159 are left out.
std::vector<uint32_t> Repertoire() {
    std::vector<uint32_t> codes;
    for (uint32_t c = 32; c < 127; ++c) codes.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) codes.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu,
                       0x2190u, 0x2192u, 0x2713u, 0xFFFDu})
        codes.push_back(c);
    return codes;
}

// The distance field of one glyph (none for a blank), baked at `scale`.
Glyph BakeGlyph(const stbtt_fontinfo& info, int index, float scale) {
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    g.advance = advance * scale;
    GlyphField field = BakeGlyphField(info, scale, index, kPadding, kOnEdge, kPixelDistScale);
    g.width = field.width;
    g.height = field.height;
    g.offsetX = static_cast<float>(field.x0);
    g.offsetY = static_cast<float>(field.y0);
    g.distance = std::move(field.distance);
    return g;
}

}  // namespace

bool Font::Load(const std::string& path, std::string* error, const std::string& cacheDir,
                std::string* cacheNote) {
    std::string ignored, ignoredNote;
    if (!error) error = &ignored;
    if (!cacheNote) cacheNote = &ignoredNote;
    std::vector<uint8_t> file;
    if (!ReadFile(path, &file, error)) return false;
    stbtt_fontinfo info;
    // stb_truetype is given no length, so a file too short for the 12-byte header is turned away
    // first. `info` points into `file`, which must live until baking ends.
    const int offset = file.size() >= 12 ? stbtt_GetFontOffsetForIndex(file.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&info, file.data(), offset)) {
        *error = "the font " + path + " is not a TrueType font";
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    if (ascent - descent <= 0) {
        *error = "the font " + path + " has no usable line height";
        return false;
    }
    // The key covers only the file's bytes and the baked size. A change to the repertoire,
    // kPadding or the field's scale must also change kMagic in font_cache.cpp, or cache files
    // already written still match.
    const uint64_t key = FontCacheKey(file, kBakedSize);
    const std::string cachePath = cacheDir.empty() ? "" : FontCachePath(cacheDir, key);
    if (!cachePath.empty()) {
        if (ReadFontCache(cachePath, key, &baked_, cacheNote)) return true;
        // An empty note means that no cache file could be opened, as on a first run, and that
        // needs no message.
        if (!cacheNote->empty()) *cacheNote += "; the glyphs are baked again";
    }
    // Pixels per font unit: an em of 2048 units gives 48 / 2048 = 0.0234, so an ascent of 1900
    // becomes about 44.5.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakedSize);
    baked_ = {};
    baked_.ascent = ascent * scale;
    baked_.lineHeight = (ascent - descent + gap) * scale;
    // The glyphs are baked in parallel: the font is only read, and each glyph is its own work.
    std::vector<std::pair<uint32_t, int>> wanted;
    for (uint32_t code : Repertoire()) {
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(code));
        // Index 0 is the font's missing glyph, so such codes are left to Find's fallback; a space
        // is kept regardless for its advance.
        if (index != 0 || code == ' ') wanted.emplace_back(code, index);
    }
    // Sized beforehand so that each task writes its own element; the map is filled afterwards on
    // one thread, as concurrent inserts would corrupt it.
    std::vector<Glyph> baked(wanted.size());
    ParallelFor(wanted.size(), [&](size_t i) { baked[i] = BakeGlyph(info, wanted[i].second, scale); });
    for (size_t i = 0; i < wanted.size(); ++i) baked_.glyphs.emplace(wanted[i].first, std::move(baked[i]));
    // Kerning between the ASCII letters, a row of pairs at a time.
    constexpr uint32_t kFirst = 32, kEnd = 127;
    std::vector<std::vector<float>> rows(kEnd - kFirst, std::vector<float>(kEnd - kFirst));
    ParallelFor(rows.size(), [&](size_t a) {
        for (uint32_t b = kFirst; b < kEnd; ++b)
            rows[a][b - kFirst] = static_cast<float>(
                stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a + kFirst), static_cast<int>(b)));
    });
    // Only pairs that differ from zero are stored, scaled from font units: -100 becomes about
    // -2.34 at an em of 2048.
    for (uint32_t a = kFirst; a < kEnd; ++a)
        for (uint32_t b = kFirst; b < kEnd; ++b)
            if (const float k = rows[a - kFirst][b - kFirst]; k != 0) baked_.kerning[{a, b}] = k * scale;
    if (baked_.glyphs.empty()) {
        *error = "the font " + path + " has none of the letters the game writes";
        return false;
    }
    // The result is not looked at: the font is already usable, and without a cache file the next
    // Load bakes again.
    if (!cachePath.empty()) WriteFontCache(cachePath, key, baked_);
    return true;
}

bool Font::LoadFirst(const std::vector<std::string>& candidates, std::string* error,
                     const std::string& cacheDir, std::string* cacheNote) {
    std::string why = "no font file given";
    for (const std::string& path : candidates)
        if (!path.empty() && Load(path, &why, cacheDir, cacheNote)) return true;
    if (error) *error = why;
    return false;
}

const Glyph* Font::Find(uint32_t codepoint) const {
    if (auto it = baked_.glyphs.find(codepoint); it != baked_.glyphs.end()) return &it->second;
    if (auto it = baked_.glyphs.find('?'); it != baked_.glyphs.end()) return &it->second;
    return nullptr;
}

float Font::Kerning(uint32_t left, uint32_t right) const {
    auto it = baked_.kerning.find({left, right});
    return it == baked_.kerning.end() ? 0.0f : it->second;
}

std::vector<uint32_t> Font::Decode(const std::string& utf8) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte's top bits tell how many bytes follow, and -1 marks a continuation byte or
        // an invalid lead: 0xE2 >> 4 is 14, so two follow.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= utf8.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead, and each following byte adds six: E2 82 AC
        // gives 2, then 0x82, then 0x20AC.
        uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc >> 6) != 2) ok = false;
            code = (code << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips one byte only, so a valid character right after a broken lead is still read.
            ++i;
            continue;
        }
        out.push_back(code);
        i += extra + 1;
    }
    return out;
}

}  // namespace kr
