/*
 * Turns PNG or JPEG bytes held in memory into tightly packed 8-bit RGBA pixels, top row first.
 * DecodeImage checks the input's length, picks a decoder from the leading bytes and hands over the
 * caller's limits; DecodeTexture wraps it with the texture side limit and moves the pixels into a
 * Texture. Both decoders read the header and check the size before they allocate pixels. The
 * output is written only once decoding has succeeded, so a failure leaves it as it was.
 */
#include "engine/io/image_decode.h"

#include <spng.h>
#include <turbojpeg.h>

#include <memory>

#include "platform/texture.h"

namespace kr {

namespace {

// Always returns false, so a decoder can set the reason and leave in one statement. A caller that
// passes a null `error` just gets no reason.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// False when the size is usable; otherwise true with the reason set.
bool BadSize(long width, long height, const ImageLimits& limits, std::string* error) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Fail gives false while this function answers true for a bad size, hence the negation.
    if (width <= 0 || height <= 0) return !Fail(error, "broken image: its header gives the size " + size);
    if (width <= limits.maxWidth && height <= limits.maxHeight) return false;
    return !Fail(error, "image " + size + " is larger than " + std::to_string(limits.maxWidth) + "x" +
                            std::to_string(limits.maxHeight));
}

// Lets unique_ptr free the context on every return path, the early failures included.
struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

bool DecodePng(std::string_view bytes, DecodedImage& out, std::string* error, const ImageLimits& limits) {
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
    if (!ctx) return Fail(error, "PNG decoder could not start");
    // The limits go in before the header is read, because spng applies them as it parses.
    spng_set_image_limits(ctx.get(), static_cast<uint32_t>(limits.maxWidth), static_cast<uint32_t>(limits.maxHeight));
    spng_set_chunk_limits(ctx.get(), limits.maxChunkBytes, limits.maxChunkCache);
    // spng reads from this buffer without copying it, so `bytes` must stay alive until decoding
    // ends.
    spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    if (int rc = spng_get_ihdr(ctx.get(), &ihdr)) {
        if (rc == SPNG_EUSER_WIDTH || rc == SPNG_EUSER_HEIGHT)
            return Fail(error, "PNG image is larger than " + std::to_string(limits.maxWidth) + "x" +
                                   std::to_string(limits.maxHeight));
        return Fail(error, std::string("broken PNG: ") + spng_strerror(rc));
    }
    if (BadSize(ihdr.width, ihdr.height, limits, error)) return false;
    size_t size = 0;
    if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size))
        return Fail(error, std::string("broken PNG: ") + spng_strerror(rc));
    std::vector<uint8_t> pixels(size);
    // SPNG_DECODE_TRNS applies the tRNS chunk; without it, palette or colour-key transparency
    // would come out opaque.
    if (int rc = spng_decode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return Fail(error, std::string("broken PNG: ") + spng_strerror(rc));
    out.width = static_cast<int>(ihdr.width);
    out.height = static_cast<int>(ihdr.height);
    out.rgba = std::move(pixels);
    return true;
}

struct TjFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};

bool DecodeJpeg(std::string_view bytes, DecodedImage& out, std::string* error, const ImageLimits& limits) {
    std::unique_ptr<void, TjFree> tj(tjInitDecompress());
    if (!tj) return Fail(error, "JPEG decoder could not start");
    auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    // The header alone tells the size: nothing is allocated for an image that is too large.
    if (tjDecompressHeader3(tj.get(), data, size, &width, &height, &subsampling, &colorspace) != 0)
        return Fail(error, std::string("broken JPEG: ") + tjGetErrorStr2(tj.get()));
    if (BadSize(width, height, limits, error)) return false;
    // Four bytes a pixel, multiplied as size_t: 30000x30000 needs 3,600,000,000 bytes, more than a
    // 32-bit int holds.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // LIMITSCANS refuses progressive files with absurd scan counts, a known way to burn CPU.
    if (tjDecompress2(tj.get(), data, size, pixels.data(), width, 0, height, TJPF_RGBA,
                      TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING) != 0)
        return Fail(error, std::string("broken JPEG: ") + tjGetErrorStr2(tj.get()));
    out.width = width;
    out.height = height;
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace

ImageFormat SniffImageFormat(std::string_view bytes) {
    static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    // substr shortens itself to the input, so fewer than 8 bytes simply fail to match; the JPEG
    // test indexes bytes and needs its own length check.
    if (bytes.substr(0, kPng.size()) == kPng) return ImageFormat::Png;
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool DecodeImage(std::string_view bytes, DecodedImage& out, std::string* error, const ImageLimits& limits) {
    // Checked before any parsing; an input of exactly maxInputBytes still passes.
    if (bytes.size() > limits.maxInputBytes)
        return Fail(error, "image file of " + std::to_string(bytes.size()) + " bytes is too large");
    switch (SniffImageFormat(bytes)) {
        case ImageFormat::Png: return DecodePng(bytes, out, error, limits);
        case ImageFormat::Jpeg: return DecodeJpeg(bytes, out, error, limits);
        case ImageFormat::Unknown: break;
    }
    return Fail(error, "not a PNG or JPEG image");
}

std::shared_ptr<Texture> DecodeTexture(std::string_view bytes, std::string* error) {
    ImageLimits limits;
    // Only the side limits are replaced; the byte and chunk limits keep the ImageLimits defaults.
    limits.maxWidth = limits.maxHeight = kMaxTextureSide;
    DecodedImage image;
    if (!DecodeImage(bytes, image, error, limits)) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->width = image.width;
    texture->height = image.height;
    texture->pixels = std::move(image.rgba);
    return texture;
}

}  // namespace kr
