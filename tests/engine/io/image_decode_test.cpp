/*
 * Checks how PNG and JPEG bytes become RGBA pixels, which inputs are refused and with what
 * message, and how an image is shrunk to fit a given space. DecodeImage fills a plain pixel
 * buffer, DecodeTexture makes a texture from the same bytes, and DecodeTextureInBackground returns
 * a handle that is asked whether it has finished. The tests mostly build their input with the
 * encoders from test_images.h. Background decoding is a global switch, so the test that turns it
 * on must turn it off again.
 */
#include "engine/io/image_decode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
    ASSERT_EQ(image.rgba.size(), 4u * 3 * 4);
    // Index 1 is the green byte of the first pixel. The JPEG below is checked by size alone, since
    // its compression may change the values.
    EXPECT_EQ(image.rgba[1], 37);  // the pattern comes back as it went in (PNG is lossless)

    const std::string jpeg = test::EncodeJpeg(16, 8);
    ASSERT_FALSE(jpeg.empty());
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
    // The too-large images go just past the limit as well as far past it. The cut files keep their
    // opening bytes, so they are recognised by format and then fail as broken, while text and
    // empty input match neither format.
    const std::vector<Case> cases = {
        {"PNG one pixel too wide", test::EncodePng(1025, 1), "1024x1024"},
        {"PNG far too tall", test::EncodePng(1, 4000), "1024x1024"},
        {"JPEG too wide", test::EncodeJpeg(1100, 8), "1024x1024"},
        {"cut PNG", png.substr(0, png.size() / 2), "broken PNG"},
        {"PNG signature only", png.substr(0, 8), "broken PNG"},
        {"cut JPEG", test::EncodeJpeg(64, 64).substr(0, 40), "broken"},
        {"text", "<html>not found</html>", "not a PNG or JPEG image"},
        {"empty", "", "not a PNG or JPEG image"},
        {"larger than the input cap", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(2 << 20, 'x'),
         "too large"},
    };
    for (const Case& c : cases) {
        DecodedImage image;
        std::string error;
        EXPECT_FALSE(DecodeImage(c.bytes, image, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // A refusal must leave no pixels behind. The call after it passes a null error, which is
        // allowed when the caller does not want the reason.
        EXPECT_TRUE(image.rgba.empty()) << c.what;
        EXPECT_EQ(DecodeTexture(c.bytes, nullptr), nullptr) << c.what;
    }
}

// Pairs with the 1025-pixel case above: 1024 on both sides is still accepted.
TEST(ImageDecodeTest, TheLargestAllowedSizeDecodes) {
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(DecodeImage(test::EncodePng(1024, 1024), image, &error)) << error;
    EXPECT_EQ(image.rgba.size(), 1024u * 1024 * 4);
}

// The smaller of the two ratios sets the scale. For 200x400 in 300x100 they are 1.5 and 0.25, so
// the result is 50x100. A ratio above 1 does not enlarge the image, and a fit of {0, 0} means no
// limit.
TEST(ImageDecodeTest, ALargeImageIsScaledDownToFitWithItsProportions) {
    const struct {
        const char* what;
        std::string bytes;
        ImageFit fit;
        int width, height;
    } cases[] = {
        {"wide PNG", test::EncodePng(1024, 512), {120, 120}, 120, 60},
        {"square JPEG, reduced in the DCT first", test::EncodeJpeg(1024, 1024), {120, 120}, 120, 120},
        {"thin JPEG", test::EncodeJpeg(1000, 10), {100, 100}, 100, 1},
        {"tall PNG in a wide place", test::EncodePng(200, 400), {300, 100}, 50, 100},
        {"a small image keeps its size", test::EncodePng(64, 32), {120, 120}, 64, 32},
        {"no fit keeps the size", test::EncodePng(300, 300), {0, 0}, 300, 300},
    };
    for (const auto& c : cases) {
        DecodedImage image;
        std::string error;
        ASSERT_TRUE(DecodeImage(c.bytes, image, &error, {}, c.fit)) << c.what << ": " << error;
        EXPECT_EQ(image.width, c.width) << c.what;
        EXPECT_EQ(image.height, c.height) << c.what;
        EXPECT_EQ(image.rgba.size(), static_cast<size_t>(c.width) * c.height * 4) << c.what;
        auto texture = DecodeTexture(c.bytes, &error, c.fit.width, c.fit.height);
        ASSERT_TRUE(texture) << c.what;
        EXPECT_EQ(texture->width, c.width) << c.what;
    }
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(test::EncodePng(1024, 512), image, nullptr, {}, {120, 120}));
    // The source size survives the scaling, so a caller can still tell how large the picture was.
    EXPECT_EQ(image.sourceWidth, 1024);
    EXPECT_EQ(image.sourceHeight, 512);
}

// Each new pixel averages what it covers, in shares of partly covered pixels, and a transparent pixel
// lends no colour to its neighbours.
TEST(ImageDecodeTest, FittingAveragesCoveredPixelsInPremultipliedAlpha) {
    auto image = [](int w, int h, std::vector<uint8_t> rgba) {
        DecodedImage i;
        i.width = w;
        i.height = h;
        i.rgba = std::move(rgba);
        return i;
    };
    // Three pixels become two, so each new one covers one and a half: (0 + 90 * 0.5) / 1.5 = 30
    // and (90 * 0.5 + 180) / 1.5 = 150. The single row stays a single row.
    DecodedImage greys = image(3, 1, {0, 0, 0, 255, 90, 90, 90, 255, 180, 180, 180, 255});
    FitImage(greys, {2, 2});
    EXPECT_EQ(greys.rgba, (std::vector<uint8_t>{30, 30, 30, 255, 150, 150, 150, 255}));

    // Alpha averages to 127.5 and rounds to 128. Colour is weighted by alpha, so the transparent
    // green counts for nothing and red stays at 255.
    DecodedImage edge = image(2, 1, {255, 0, 0, 255, 0, 255, 0, 0});
    FitImage(edge, {1, 1});
    EXPECT_EQ(edge.rgba, (std::vector<uint8_t>{255, 0, 0, 128})) << "red at half cover, not brown";

    // With no alpha at all there is no weight to divide the colour by; the result must be plain
    // zeros.
    DecodedImage clear = image(2, 2, std::vector<uint8_t>(16, 0));
    FitImage(clear, {1, 1});
    EXPECT_EQ(clear.rgba, (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(ImageDecodeTest, ABackgroundDecodeFinishesOnTheImageThread) {
    SetBackgroundDecoding(true);
    auto icon = DecodeTextureInBackground(test::EncodePng(1024, 1024), 120, 120);
    auto refused = DecodeTextureInBackground("<html>", 120, 120);
    // Would fit 120x120 once scaled, but the limit applies to the source size, so it is refused.
    auto oversized = DecodeTextureInBackground(test::EncodePng(1025, 4), 120, 120);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(icon->Finished() && refused->Finished() && oversized->Finished()) &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Switched back before the first ASSERT, which could return early and leave the setting on for
    // other tests.
    SetBackgroundDecoding(false);
    ASSERT_TRUE(icon->Finished() && refused->Finished() && oversized->Finished());
    ASSERT_TRUE(icon->texture()) << icon->error();
    EXPECT_EQ(icon->texture()->width, 120);
    EXPECT_EQ(icon->sourceWidth(), 1024);
    EXPECT_FALSE(refused->texture());
    EXPECT_EQ(refused->error(), "not a PNG or JPEG image");
    EXPECT_EQ(oversized->error(), "PNG image is larger than 1024x1024");

    auto atOnce = DecodeTextureInBackground(test::EncodePng(8, 8), 120, 120);
    EXPECT_TRUE(atOnce->Finished())
        << "with background decoding off, the decode is done when it is asked for";
}

}  // namespace
}  // namespace kr
