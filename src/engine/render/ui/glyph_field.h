#pragma once
// A glyph's signed distance field, byte for byte what stb_truetype's stbtt_GetGlyphSDF makes, in a
// fraction of its time. That function measures every pixel's distance to every edge of the outline, and
// only skips a curve farther away than the nearest edge found so far, which starts out as "anywhere".
// But the field is clamped: a pixel farther than `onEdge / pixelDistScale` pixels outside the outline (or
// `(255 - onEdge) / pixelDistScale` inside) comes out as 0 (255) however far it is. So the search starts
// a pixel beyond that distance instead, and the curves no nearer than that, most of a glyph's for most
// pixels, are never solved for. Every other step is stb's own arithmetic, in the same order.
#include <cstdint>
#include <vector>

struct stbtt_fontinfo;

namespace kr {

struct GlyphField {
    int width = 0, height = 0;  // 0 x 0 for a blank glyph
    int x0 = 0, y0 = 0;         // the bitmap's top left from the pen, in pixels, y down
    std::vector<uint8_t> distance;
};

// `info` is a font stb_truetype has opened; the arguments are those of stbtt_GetGlyphSDF.
GlyphField BakeGlyphField(const stbtt_fontinfo& info, float scale, int glyph, int padding,
                          unsigned char onEdge, float pixelDistScale);

}  // namespace kr
