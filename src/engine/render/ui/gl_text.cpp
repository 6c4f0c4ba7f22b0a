/*
 * Breaks text into lines that fit a box, then draws them glyph by glyph from the atlas. LayOutText
 * decodes the text and has Wrap break it again at each smaller size until it fits; DrawText takes
 * the finished layout, so its lines, widths and size belong together. Measuring and drawing both
 * step by Advance, which keeps the drawn lines as wide as the measured ones. Glyph measures are in
 * baked pixels and are scaled by size / kBakedSize.
 */
#include "engine/render/ui/gl_text.h"

#include <cmath>

namespace kr {

namespace {

// A `next` of 0 means the end of the line, where no kerning applies.
float Advance(const Font& font, uint32_t code, uint32_t next) {
    const Glyph* g = font.Find(code);
    return g ? g->advance + (next ? font.Kerning(code, next) : 0) : 0;
}

float Width(const Font& font, const std::vector<uint32_t>& codes, float scale) {
    float w = 0;
    for (size_t i = 0; i < codes.size(); ++i)
        w += Advance(font, codes[i], i + 1 < codes.size() ? codes[i + 1] : 0);
    return w * scale;
}

// Splits into lines at '\n' and at blanks where a line would pass `width`.
std::vector<TextLine> Wrap(const Font& font, const std::vector<uint32_t>& codes, float scale, float width) {
    // Starting with one line keeps lines.back() valid; empty text yields a single empty line.
    std::vector<TextLine> lines(1);
    std::vector<uint32_t> word;
    // Moves the pending word to the current line, or to a new one if the line would grow too wide.
    // The joined line is measured whole, so kerning across the join counts. A word wider than
    // `width` is not split: on an empty line it stays, and LayOutText shrinks the text instead.
    auto flushWord = [&] {
        if (word.empty()) return;
        TextLine& line = lines.back();
        std::vector<uint32_t> joined = line.codes;
        joined.insert(joined.end(), word.begin(), word.end());
        if (!line.codes.empty() && Width(font, joined, scale) > width) {
            while (!line.codes.empty() && line.codes.back() == ' ') line.codes.pop_back();
            // push_back may move the lines, so `line` must not be used after it. The width 0 is
            // filled in at the end.
            lines.push_back({word, 0});
        } else {
            line.codes = std::move(joined);
        }
        word.clear();
    };
    for (uint32_t c : codes) {
        if (c == '\n') {
            flushWord();
            lines.push_back({});
        } else if (c == ' ') {
            flushWord();
            lines.back().codes.push_back(' ');
        } else {
            word.push_back(c);
        }
    }
    flushWord();
    for (TextLine& line : lines) {
        while (!line.codes.empty() && line.codes.back() == ' ') line.codes.pop_back();
        // Measured after the trailing blanks are gone, so they do not push centred or
        // right-aligned text aside.
        line.width = Width(font, line.codes, scale);
    }
    return lines;
}

}  // namespace

TextLayout LayOutText(const Font& font, const std::string& text, float pixelSize, float width, float height) {
    TextLayout layout;
    if (!font.loaded() || pixelSize <= 0) return layout;
    const std::vector<uint32_t> codes = Font::Decode(text);
    const float smallest = pixelSize * 0.5f;
    // Each step wraps afresh, since smaller text breaks elsewhere. From 40 the sizes run 36, 32.4
    // and so on to about 21.3, seven tries at most.
    for (float size = pixelSize;; size *= 0.9f) {
        const float scale = size / Font::kBakedSize;
        layout.lines = Wrap(font, codes, scale, width);
        layout.pixelSize = size;
        layout.lineHeight = font.lineHeight() * scale;
        float widest = 0;
        for (const TextLine& l : layout.lines) widest = std::fmax(widest, l.width);
        // Some overshoot is accepted: two lines of 30 pass in a box 53 high, as 60 is under 60.95.
        const bool fits = widest <= width + 0.5f && layout.lineHeight * layout.lines.size() <= height * 1.15f;
        // When even the last size does not fit, it is kept, so the text can reach outside its box.
        if (fits || size * 0.9f < smallest) break;
    }
    return layout;
}

void DrawText(GlUiBatch& batch, const GlUiAtlas& atlas, const Font& font, const TextLayout& layout, Rect box,
              const TextStyle& style) {
    if (layout.lines.empty() || style.color.a <= 0) return;
    const float scale = layout.pixelSize / Font::kBakedSize;
    const Vec2 centre = box.center();
    const float rad = style.degrees * 3.14159265f / 180, cs = std::cos(rad), sn = std::sin(rad);
    // Only light text gets a shadow: dark text starts at pass 1 and skips the shadow pass.
    const bool light = style.color.r * 0.3f + style.color.g * 0.59f + style.color.b * 0.11f > 0.55f;
    // The regular weight is the bold face cut thinner.
    const float edge = style.bold ? 0.47f : 0.53f;
    const float drop = std::fmax(1.0f, layout.pixelSize * 0.05f);
    // Shadows first, so no glyph's shadow lies over its neighbour.
    for (int pass = light ? 0 : 1; pass < 2; ++pass) {
        // Capital letters centred on the box: the cap height is about 0.73 em.
        float baseline =
            centre.y + (layout.lines.size() - 1) * layout.lineHeight / 2 - layout.pixelSize * 0.73f / 2;
        for (const TextLine& line : layout.lines) {
            float pen = style.align == TextAlign::Left    ? box.x
                        : style.align == TextAlign::Right ? box.x + box.width - line.width
                                                          : centre.x - line.width / 2;
            for (size_t i = 0; i < line.codes.size(); ++i) {
                const uint32_t code = font.glyphs().count(line.codes[i]) ? line.codes[i] : '?';
                const Glyph* g = font.Find(code);
                const AtlasRect* image = atlas.Glyph(code);
                // A blank has no bitmap to draw, but the pen still moves on below.
                if (g && image && g->width > 0) {
                    // Glyph offsets run y down from the baseline; the screen runs y up.
                    const float w = g->width * scale, h = g->height * scale;
                    const float x = pen + g->offsetX * scale, top = baseline - g->offsetY * scale;
                    // The glyph's centre turns about the box's centre, and the glyph with it.
                    Vec2 c{x + w / 2 - centre.x, top - h / 2 - centre.y};
                    // Shifted before the turn, so the shadow keeps its place relative to tilted
                    // letters.
                    if (pass == 0) c = c + Vec2{drop * 0.4f, -drop};
                    Vec2 turned{centre.x + c.x * cs - c.y * sn, centre.y + c.x * sn + c.y * cs};
                    Rect r{turned.x - w / 2, turned.y - h / 2, w, h};
                    // The lower cut, edge - 0.1, makes the shadow a little fatter than the glyph.
                    if (pass == 0)
                        batch.Image(r, *image, {0, 0, 0, style.color.a * 0.35f}, style.degrees, edge - 0.1f);
                    else
                        batch.Image(r, *image, style.color, style.degrees, edge);
                }
                pen +=
                    Advance(font, line.codes[i], i + 1 < line.codes.size() ? line.codes[i + 1] : 0) * scale;
            }
            baseline -= layout.lineHeight;
        }
    }
}

}  // namespace kr
