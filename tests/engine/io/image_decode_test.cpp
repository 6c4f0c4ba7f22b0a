/*
 * Checks image decoding on PNG and JPEG data encoded in memory, so no image files are needed.
 * DecodeImage fills a struct and explains failures in a string, while DecodeTexture returns a
 * texture or null; the refusal table runs its inputs through both.
 */
#include "engine/io/image_decode.h"

#include <gtest/gtest.h>

#include "crosspromo/test_images.h"
#include "platform/texture.h"

namespace kr {
namespace {

TEST(ImageDecodeTest, DecodesPngAndJpegToRgba) {
    const std::string png = test::EncodePng(4, 3);
    ASSERT_FALSE(png.empty());
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(DecodeImage(png, image, &error)) << error;
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 3);
    // Four bytes a pixel: 4 x 3 x 4 = 48.
    ASSERT_EQ(image.rgba.size(), 4u * 3 * 4);
    EXPECT_EQ(image.rgba[1], 37);  // the pattern comes back as it went in (PNG is lossless)

    const std::string jpeg = test::EncodeJpeg(16, 8);
    ASSERT_FALSE(jpeg.empty());
    // For the JPEG only sizes are compared, since its compression may change pixel values.
    auto texture = DecodeTexture(jpeg, &error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width, 16);
    EXPECT_EQ(texture->height, 8);
    EXPECT_EQ(texture->pixels.size(), 16u * 8 * 4);
}

TEST(ImageDecodeTest, RefusesWhatIsTooLargeBrokenOrNotAnImage) {
    const std::string png = test::EncodePng(8, 8);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // a part of the error
    };
    // The last row starts with a valid PNG signature followed by 2 << 20 = 2097152 filler bytes,
    // so it must be refused for its length, not as an unknown format.
    const std::vector<Case> cases = {
        {"PNG one pixel too wide", test::EncodePng(1025, 1), "1024x1024"},
        {"PNG far too tall", test::EncodePng(1, 4000), "1024x1024"},
        {"JPEG too wide", test::EncodeJpeg(1100, 8), "1024x1024"},
        {"cut PNG", png.substr(0, png.size() / 2), "broken PNG"},
        {"PNG signature only", png.substr(0, 8), "broken PNG"},
        {"cut JPEG", test::EncodeJpeg(64, 64).substr(0, 40), "broken"},
        {"text", "<html>not found</html>", "not a PNG or JPEG image"},
        {"empty", "", "not a PNG or JPEG image"},
        {"larger than the input cap", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(2 << 20, 'x'), "too large"},
    };
    for (const Case& c : cases) {
        DecodedImage image;
        std::string error;
        EXPECT_FALSE(DecodeImage(c.bytes, image, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(image.rgba.empty()) << c.what;
        // Passing null for the error must be accepted too.
        EXPECT_EQ(DecodeTexture(c.bytes, nullptr), nullptr) << c.what;
    }
}

// The limit is inclusive: 1024 decodes here, while the table above refuses 1025.
TEST(ImageDecodeTest, TheLargestAllowedSizeDecodes) {
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(DecodeImage(test::EncodePng(1024, 1024), image, &error)) << error;
    EXPECT_EQ(image.rgba.size(), 1024u * 1024 * 4);
}

}  // namespace
}  // namespace kr
