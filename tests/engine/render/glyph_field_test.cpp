// The fast distance field against stb_truetype's own, byte for byte, over every glyph of the game's
// fonts, at the baked size and at sizes where the clamp cuts in at other distances.
#include "engine/render/ui/glyph_field.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/render/gl_renderer.h"
#include "support/skip_without_gl.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace kr {
namespace {

TEST(GlyphField, IsStbsFieldByteForByte) {
    const struct {
        float pixels;
        int padding;
        unsigned char onEdge;
        float distScale;
        bool everyGlyph;  // of the game's font; else a sample: lines, curves, holes, marks, a blank
    } cases[] = {
        {48, 6, 128, 128.0f / 6, true},  // the game's glyphs
        {20, 3, 180, 36, false},         // an edge off centre: the clamp is nearer inside than outside
        {64, 8, 64, -16, false},         // inside below the edge value
    };
    std::vector<uint32_t> every, sample{0x20u, 0x21u, 0x40u, 0x41u, 0x42u,   0x4Du,   0x51u,   0x61u,  0x67u,
                                        0x6Fu, 0x73u, 0xE9u, 0xDFu, 0x2026u, 0x20ACu, 0x2713u, 0xFFFDu};
    for (uint32_t code = 32; code < 256; ++code) every.push_back(code);
    every.insert(every.end(), {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u,
                               0x20ACu, 0x2190u, 0x2192u, 0x2713u, 0xFFFDu});
    int compared = 0;
    for (const std::string& path : GlRenderer::FontCandidates("")) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), {});
        stbtt_fontinfo info;
        if (file.empty() || !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0)))
            continue;
        for (const auto& c : cases) {
            const float scale = stbtt_ScaleForMappingEmToPixels(&info, c.pixels);
            for (uint32_t code : c.everyGlyph&& path == GlRenderer::FontCandidates("")[0] ? every : sample) {
                const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(code));
                int w = 0, h = 0, x0 = 0, y0 = 0;
                unsigned char* expected = stbtt_GetGlyphSDF(&info, scale, glyph, c.padding, c.onEdge,
                                                            c.distScale, &w, &h, &x0, &y0);
                const GlyphField got = BakeGlyphField(info, scale, glyph, c.padding, c.onEdge, c.distScale);
                const std::string what =
                    path + " U+" + std::to_string(code) + " at " + std::to_string(c.pixels);
                if (!expected) {
                    EXPECT_EQ(got.width * got.height, 0) << what;
                    continue;
                }
                EXPECT_EQ(got.width, w) << what;
                EXPECT_EQ(got.height, h) << what;
                EXPECT_EQ(got.x0, x0) << what;
                EXPECT_EQ(got.y0, y0) << what;
                EXPECT_EQ(got.distance, std::vector<uint8_t>(expected, expected + w * h)) << what;
                stbtt_FreeSDF(expected, nullptr);
                ++compared;
            }
        }
    }
    if (compared == 0) KR_SKIP_WITHOUT_GL("fonts-dejavu-core is not installed");
}

}  // namespace
}  // namespace kr
