// The UI font and the text layout: wrapping, line breaks, shrinking to fit, and bad text or font files.
#include "engine/render/ui/font.h"

#include <gtest/gtest.h>

#include "engine/render/gl_renderer.h"
#include "engine/render/ui/gl_text.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!font.LoadFirst(GlRenderer::FontCandidates(""), &error)) GTEST_SKIP() << "fonts-dejavu-core: " << error;
    }
    Font font;
};

TEST_F(FontTest, BakesTheLettersTheGameWrites) {
    for (uint32_t c : {uint32_t{'A'}, uint32_t{'z'}, uint32_t{'0'}, uint32_t{':'}, uint32_t{'+'}, uint32_t{'!'}, 0xE9u}) {
        const Glyph* g = font.Find(c);
        ASSERT_NE(g, nullptr) << c;
        EXPECT_GT(g->advance, 0);
        EXPECT_GT(g->width, 0);
        EXPECT_EQ(g->distance.size(), static_cast<size_t>(g->width) * g->height);
    }
    // A letter the font lacks shows as '?'.
    EXPECT_EQ(font.Find(0x4E2D), font.Find('?'));
}

TEST_F(FontTest, LaysOutLinesToFitTheirBox) {
    const struct {
        const char* text;
        float width, height;
        size_t lines;
        bool shrunk;
    } cases[] = {
        {"PLAY", 400, 80, 1, false},
        {"Follow the yellow arrow to the dogs", 300, 200, 3, false},  // wraps at blanks
        {"one\ntwo", 400, 200, 2, false},                             // a line break
        {"WWWWWWWWWWWWWWW", 200, 80, 1, true},                        // one long word shrinks
        {"", 200, 80, 1, false},
    };
    for (const auto& c : cases) {
        const TextLayout l = LayOutText(font, c.text, 32, c.width, c.height);
        EXPECT_EQ(l.lines.size(), c.lines) << c.text;
        EXPECT_EQ(l.pixelSize < 32, c.shrunk) << c.text;
        EXPECT_GE(l.pixelSize, 16) << "never below half size";
        for (const TextLine& line : l.lines) {
            if (!c.shrunk) {
                EXPECT_LE(line.width, c.width + 0.5f) << c.text;
            }
        }
    }
}

TEST(Font, DecodesUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(Font::Decode("a\xC3\xA9"), (std::vector<uint32_t>{'a', 0xE9}));
    EXPECT_EQ(Font::Decode("\xE2\x82\xAC"), (std::vector<uint32_t>{0x20AC}));
    EXPECT_EQ(Font::Decode("\xC3"), (std::vector<uint32_t>{0xFFFD}));           // cut short
    EXPECT_EQ(Font::Decode("\xFFx"), (std::vector<uint32_t>{0xFFFD, 'x'}));     // not UTF-8
    EXPECT_EQ(Font::Decode("\xE2\x28\xA1"), (std::vector<uint32_t>{0xFFFD, '(', 0xFFFD}));
}

TEST(Font, AFileThatIsNoFontIsRefusedWithItsName) {
    test::TempDir dir;
    test::WriteFile(dir / "fake.ttf", std::string(4096, 'x'));
    Font font;
    std::string error;
    EXPECT_FALSE(font.Load(dir / "fake.ttf", &error));
    EXPECT_NE(error.find("fake.ttf is not a TrueType font"), std::string::npos) << error;
    EXPECT_FALSE(font.Load(dir / "missing.ttf", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    EXPECT_FALSE(font.loaded());
}

}  // namespace
}  // namespace kr
