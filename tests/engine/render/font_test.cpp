// The UI font and the text layout: wrapping, line breaks, shrinking to fit, and bad text or font files.
#include "engine/render/ui/font.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/gl_renderer.h"
#include "engine/render/ui/gl_text.h"
#include "support/skip_without_gl.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

// Loads a real font before each test, so the layout, glyph and cache tests measure actual letters.
// The tests declared with plain TEST need no installed font and do without this fixture.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Takes the first candidate that loads. When none does, the test bodies have no glyphs to
        // check, so the set-up hands the reason to the skip macro.
        if (!font.LoadFirst(GlRenderer::FontCandidates(""), &error))
            KR_SKIP_WITHOUT_GL("fonts-dejavu-core: " + error);
    }
    Font font;
};

TEST_F(FontTest, BakesTheLettersTheGameWrites) {
    for (uint32_t c :
         {uint32_t{'A'}, uint32_t{'z'}, uint32_t{'0'}, uint32_t{':'}, uint32_t{'+'}, uint32_t{'!'}, 0xE9u}) {
        const Glyph* g = font.Find(c);
        ASSERT_NE(g, nullptr) << c;
        EXPECT_GT(g->advance, 0);
        EXPECT_GT(g->width, 0);
        // The field is stored row after row without padding, one value per pixel, so its length
        // must be exactly width times height.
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
        // 32 is the size asked for; the layout reports in pixelSize what it settled on, so
        // anything below 32 means it shrank.
        const TextLayout l = LayOutText(font, c.text, 32, c.width, c.height);
        EXPECT_EQ(l.lines.size(), c.lines) << c.text;
        EXPECT_EQ(l.pixelSize < 32, c.shrunk) << c.text;
        // The floor is half of the 32 asked for. Text that still does not fit at 16 stays at 16.
        EXPECT_GE(l.pixelSize, 16) << "never below half size";
        for (const TextLine& line : l.lines) {
            // A shrunk line is exempt because the floor can stop it short of fitting: 15 letters
            // in a width of 200 leave about 13.3 each, which a W at size 16 may exceed.
            if (!c.shrunk) {
                EXPECT_LE(line.width, c.width + 0.5f) << c.text;
            }
        }
    }
}

TEST(Font, DecodesUtf8AndReplacesBrokenBytes) {
    // C3 gives the high bits and A9 the low six: 3 * 64 + 41 = 233, which is 0xE9.
    EXPECT_EQ(Font::Decode("a\xC3\xA9"), (std::vector<uint32_t>{'a', 0xE9}));
    EXPECT_EQ(Font::Decode("\xE2\x82\xAC"), (std::vector<uint32_t>{0x20AC}));
    EXPECT_EQ(Font::Decode("\xC3"), (std::vector<uint32_t>{0xFFFD}));        // cut short
    EXPECT_EQ(Font::Decode("\xFFx"), (std::vector<uint32_t>{0xFFFD, 'x'}));  // not UTF-8
    // E2 opens a three-byte sequence, but 28 cannot continue it. Only E2 is replaced, decoding
    // resumes at 28 as '(', and the stray A1 gets a replacement of its own.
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
    EXPECT_EQ(error, "the font " + (dir / "missing.ttf") + ": cannot read (No such file or directory)");
    // A FIFO named as the font is refused at once instead of holding the start in open().
    ASSERT_EQ(::mkfifo((dir / "fifo.ttf").c_str(), 0600), 0);
    EXPECT_FALSE(font.Load(dir / "fifo.ttf", &error));
    EXPECT_EQ(error, "the font " + (dir / "fifo.ttf") + ": not a regular file (a FIFO)");
    // On Linux a directory can be opened for reading, so a successful open alone does not show
    // that the path is a font file.
    EXPECT_FALSE(font.Load(dir.path(), &error));
    EXPECT_NE(error.find("not a regular file (a directory)"), std::string::npos) << error;
    EXPECT_FALSE(font.loaded());
}

}  // namespace
}  // namespace kr

namespace kr {
namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before the next load reads it. Truncation lets an empty vector leave a zero-length
// file.
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The baked glyphs are kept in the data directory; the next load reads them back the same, and a cache that
// is damaged or not this font's is refused, noted once and baked again.
TEST_F(FontTest, CachedGlyphsComeBackTheSameAndABadCacheIsBakedAgain) {
    test::TempDir dir;
    const std::vector<std::string> fonts = GlRenderer::FontCandidates("");
    Font baked;
    std::string error, note;
    ASSERT_TRUE(baked.LoadFirst(fonts, &error, dir.path(), &note)) << error;
    EXPECT_EQ(note, "") << "no cache yet is no fault";
    std::vector<std::string> caches;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) caches.push_back(e.path().string());
    // Fatal on failure, because the rest of the test reads and overwrites caches[0].
    ASSERT_EQ(caches.size(), 1u) << "one cache file, no temporary left behind";
    const std::vector<uint8_t> good = ReadAll(caches[0]);

    Font cached;
    ASSERT_TRUE(cached.LoadFirst(fonts, &error, dir.path(), &note));
    EXPECT_EQ(note, "");
    ASSERT_EQ(cached.glyphs().size(), baked.glyphs().size());
    const Glyph &a = *baked.Find('W'), &b = *cached.Find('W');
    EXPECT_EQ(a.distance, b.distance);
    EXPECT_EQ(a.advance, b.advance);
    EXPECT_EQ(cached.Kerning('A', 'V'), baked.Kerning('A', 'V'));
    EXPECT_EQ(cached.lineHeight(), baked.lineHeight());

    std::vector<uint8_t> flipped = good, cut = good, empty;
    // One flipped bit in the middle keeps the length right, so only a check of the contents can
    // catch it. The cut and empty files cover wrong lengths.
    flipped[good.size() / 2] ^= 0x40;
    cut.resize(good.size() - 100);
    for (const auto* bad : {&flipped, &cut, &empty}) {
        WriteAll(caches[0], *bad);
        Font again;
        ASSERT_TRUE(again.LoadFirst(fonts, &error, dir.path(), &note));
        EXPECT_NE(note.find("damaged"), std::string::npos) << note;
        EXPECT_EQ(again.Find('W')->distance, a.distance);
        // The comparison is byte for byte, so baking the same font twice must give an identical
        // file. It also means each round starts from, and the loop ends with, an intact cache.
        EXPECT_EQ(ReadAll(caches[0]), good) << "rewritten whole";
    }
    // A cache file of another font under this name.
    BakedFont read;
    // The loop left a good file here, so the refusal comes from the number 12345 not matching the
    // one stored for this font, not from damage.
    EXPECT_FALSE(ReadFontCache(caches[0], 12345, &read, &error));
    EXPECT_NE(error.find("another font"), std::string::npos) << error;
    EXPECT_FALSE(ReadFontCache(dir / "missing.sdf", 12345, &read, &error));
    EXPECT_EQ(error, "") << "a missing cache is no fault";
}

}  // namespace
}  // namespace kr
