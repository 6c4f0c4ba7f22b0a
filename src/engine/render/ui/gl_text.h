#pragma once
// Lays out a text widget's string in its rectangle (word wrap, line breaks, alignment, shrinking to fit)
// and adds its glyphs to the UI batch.
#include <string>
#include <vector>

#include "engine/render/ui/font.h"
#include "engine/render/ui/gl_ui_atlas.h"
#include "engine/render/ui/gl_ui_batch.h"
#include "platform/ui.h"

namespace kr {

struct TextStyle {
    float pixelSize = 32;  // em size in screen pixels
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    bool bold = true;
    float degrees = 0;  // turned about the rectangle's centre
};

struct TextLine {
    std::vector<uint32_t> codes;
    float width = 0;  // pixels at the laid-out size
};

struct TextLayout {
    std::vector<TextLine> lines;
    float pixelSize = 0;  // may be smaller than asked, to fit
    float lineHeight = 0;
};

// Wraps at blanks to fit `width`; a word wider than the box, or lines taller than it, shrink the text (to
// half its size at most).
TextLayout LayOutText(const Font& font, const std::string& text, float pixelSize, float width, float height);

// Draws laid-out text centred vertically in `box`; light text gets a soft drop shadow for contrast.
void DrawText(GlUiBatch& batch, const GlUiAtlas& atlas, const Font& font, const TextLayout& layout, Rect box,
              const TextStyle& style);

}  // namespace kr
