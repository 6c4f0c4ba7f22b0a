/*
 * Builds PNG and JPEG files in memory, as byte strings, from pixels that are given, patterned or
 * filled with one colour. The public PNG functions end in one libspng helper and the JPEG ones in
 * EncodeRgbJpeg, so each format has one place that owns the encoder and its buffer. An encoder
 * failure comes back as an empty string, not an exception, so a caller has to check for it. No
 * state is kept between calls.
 */
#include "crosspromo/test_images.h"

#include <spng.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <vector>

namespace kr::test {

namespace {

// Rows are packed without padding, which is the layout both encoders below expect.
std::vector<unsigned char> Pattern(int width, int height, int channels) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels);
    // 37 shares no factor with 256, so the bytes run through all 256 values before repeating: 0,
    // 37, 74, 111, 148, 185, 222, then 259 wraps to 3.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>((i * 37) & 0xff);
    return pixels;
}

// `pixels` must already be in the layout that `colorType` and `bitDepth` describe, since
// SPNG_FMT_PNG converts nothing. `paletteEntry` is null except for indexed images.
std::string EncodePngPixels(int width, int height, int colorType, int bitDepth,
                            const std::vector<unsigned char>& pixels, const Rgba* paletteEntry) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    if (!ctx) return "";
    // Has to be set before encoding: the result is later fetched from libspng's own buffer, with
    // no file or stream attached.
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(width);
    ihdr.height = static_cast<uint32_t>(height);
    ihdr.bit_depth = static_cast<uint8_t>(bitDepth);
    ihdr.color_type = static_cast<uint8_t>(colorType);
    spng_set_ihdr(ctx, &ihdr);
    if (paletteEntry) {
        spng_plte plte{};
        plte.n_entries = 1;
        // A PNG palette entry holds only red, green and blue, so the alpha of the colour is
        // dropped here.
        plte.entries[0] = {paletteEntry->r, paletteEntry->g, paletteEntry->b, 0};
        spng_set_plte(ctx, &plte);
    }
    std::string out;
    // Finalizing writes the end of the PNG, without which the buffer would not hold a complete
    // file. A pixel buffer of the wrong length makes the call fail and leaves `out` empty.
    if (spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
        size_t size = 0;
        int error = 0;
        void* buffer = spng_get_png_buffer(ctx, &size, &error);
        if (buffer) out.assign(static_cast<const char*>(buffer), size);
        // The buffer was allocated by libspng and belongs to the caller once fetched, so freeing
        // the context would not release it. Null is fine here.
        std::free(buffer);
    }
    spng_ctx_free(ctx);
    return out;
}

}  // namespace

std::string EncodeRgbJpeg(int width, int height, const std::vector<unsigned char>& rgb, int quality,
                          bool progressive) {
    tjhandle tj = tjInitCompress();
    if (!tj) return "";
    // Starting from null lets TurboJPEG allocate the output itself at the size it needs.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::string out;
    // The pitch of 0 means tightly packed rows, width × 3 bytes each. Without chroma subsampling
    // (4:4:4), neighbouring pixels do not share colour.
    if (tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &buffer, &size, TJSAMP_444, quality,
                    progressive ? TJFLAG_PROGRESSIVE : 0) == 0)
        out.assign(reinterpret_cast<const char*>(buffer), size);
    // Reached on failure too, so memory from a half-done compression is released as well. It must
    // come after the copy into `out`.
    tjFree(buffer);
    tjDestroy(tj);
    return out;
}

std::string EncodeRgbaPng(int width, int height, const std::vector<unsigned char>& rgba) {
    return EncodePngPixels(width, height, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, rgba, nullptr);
}

std::string EncodePng(int width, int height) {
    return EncodePngPixels(width, height, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, Pattern(width, height, 4),
                           nullptr);
}

std::string EncodeJpeg(int width, int height) {
    return EncodeRgbJpeg(width, height, Pattern(width, height, 3), 90);
}

std::string EncodeSolidPng(int width, int height, int colorType, int bitDepth, Rgba c) {
    // One pixel's channels at 8 bits, in the order PNG stores them for the colour type.
    std::vector<unsigned char> sample;
    switch (colorType) {
        case SPNG_COLOR_TYPE_GRAYSCALE:
            sample = {c.r};
            break;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
            sample = {c.r, c.a};
            break;
        case SPNG_COLOR_TYPE_INDEXED:
            // The index of the single palette entry; the colour itself travels through the palette
            // argument below.
            sample = {0};
            break;
        case SPNG_COLOR_TYPE_TRUECOLOR:
            sample = {c.r, c.g, c.b};
            break;
        default:
            sample = {c.r, c.g, c.b, c.a};
            break;
    }
    // 16-bit samples are big-endian: the 8-bit value repeated reads as the same fraction.
    std::vector<unsigned char> pixel;
    for (unsigned char v : sample) {
        pixel.push_back(v);
        // For example 0x80 becomes 0x8080, and 32896 / 65535 equals 128 / 255 exactly.
        if (bitDepth == 16) pixel.push_back(v);
    }
    std::vector<unsigned char> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), pixel.begin(), pixel.end());
    return EncodePngPixels(width, height, colorType, bitDepth, pixels,
                           colorType == SPNG_COLOR_TYPE_INDEXED ? &c : nullptr);
}

// Alpha is ignored, as JPEG has none. The compression is lossy, so decoded pixels may differ
// slightly from `c`.
std::string EncodeSolidJpeg(int width, int height, Rgba c) {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {c.r, c.g, c.b});
    return EncodeRgbJpeg(width, height, pixels, 95);
}

}  // namespace kr::test
