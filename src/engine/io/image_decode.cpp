/*
 * Turns the bytes of a PNG or JPEG into RGBA pixels, shrunk to the size they are shown at, and
 * wraps them as textures. DecodeImage picks a decoder by the leading bytes, and the decoder checks
 * the header's size before it allocates pixels; ScaleDownTo then brings the result to the fitted
 * size. Both texture entry points go through DecodeToTexture: one returns the texture, the other
 * returns a TextureDecode that Finish fills, on DecodeWorker's thread or before the call returns,
 * depending on backgroundDecoding.
 */
#include "engine/io/image_decode.h"

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/texture.h"

namespace kr {

namespace {

// Returns false so that a decoder can refuse in one statement; a null `error` just drops the
// reason.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// False when the size is usable; otherwise true with the reason set.
bool BadSize(long width, long height, const ImageLimits& limits, std::string* error) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Fail gives false, so the negation yields the true that means a bad size here.
    if (width <= 0 || height <= 0) return !Fail(error, "broken image: its header gives the size " + size);
    // The limits are inclusive: with the defaults 1024x1024 passes and 1025x1 does not.
    if (width <= limits.maxWidth && height <= limits.maxHeight) return false;
    return !Fail(error, "image " + size + " is larger than " + std::to_string(limits.maxWidth) + "x" +
                            std::to_string(limits.maxHeight));
}

struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// `out` is written only after the whole image has decoded, so a failure leaves it as it was.
bool DecodePng(std::string_view bytes, DecodedImage& out, std::string* error, const ImageLimits& limits) {
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
    if (!ctx) return Fail(error, "PNG decoder could not start");
    // Set before the header is read, so spng_get_ihdr itself refuses an oversized image; the two
    // EUSER codes below are that refusal, reworded to name the limits.
    spng_set_image_limits(ctx.get(), static_cast<uint32_t>(limits.maxWidth),
                          static_cast<uint32_t>(limits.maxHeight));
    spng_set_chunk_limits(ctx.get(), limits.maxChunkBytes, limits.maxChunkCache);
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
    // The TRNS flag applies transparency stored in a tRNS chunk; without it such an image would
    // come out opaque.
    if (int rc = spng_decode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return Fail(error, std::string("broken PNG: ") + spng_strerror(rc));
    out.width = out.sourceWidth = static_cast<int>(ihdr.width);
    out.height = out.sourceHeight = static_cast<int>(ihdr.height);
    out.rgba = std::move(pixels);
    return true;
}

struct TjFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// The size `width` × `height` takes when scaled down to fit inside `fit`.
ImageFit FittedSize(int width, int height, ImageFit fit) {
    // Starting at 1 means an image is never enlarged, and a zero side of `fit` sets no limit. For
    // 200x100 into 50x50 the ratios are 0.25 and 0.5; the smaller wins and gives 50x25.
    double scale = 1;
    if (fit.width > 0) scale = std::min(scale, static_cast<double>(fit.width) / width);
    if (fit.height > 0) scale = std::min(scale, static_cast<double>(fit.height) / height);
    if (scale >= 1) return {width, height};
    // A very thin image could round to nothing: 1000x1 at scale 0.01 has a height of 0.01, which
    // is raised to 1.
    return {std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

// The smallest of turbojpeg's reduced sizes (1/8, 1/4, ... of the image, made in the DCT at a fraction of
// the work) that is still at least as large as the size the image is fitted to; the full size when none is.
tjscalingfactor JpegScale(int width, int height, ImageFit fit) {
    // For a 1000x500 image fitted to 100x100 the target is 100x50. The factor 1/8 gives 125x63,
    // since TJSCALED rounds up, and still covers the target, so ScaleDownTo only has to shrink
    // from there.
    const ImageFit target = FittedSize(width, height, fit);
    tjscalingfactor best{1, 1};
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    // With no factor list the loop is skipped and the full size stands.
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num >= f.denom) continue;
        if (TJSCALED(width, f) < target.width || TJSCALED(height, f) < target.height) continue;
        if (TJSCALED(width, f) < TJSCALED(width, best)) best = f;
    }
    return best;
}

bool DecodeJpeg(std::string_view bytes, DecodedImage& out, std::string* error, const ImageLimits& limits,
                ImageFit fit) {
    std::unique_ptr<void, TjFree> tj(tjInitDecompress());
    if (!tj) return Fail(error, "JPEG decoder could not start");
    auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    // The header alone tells the size: nothing is allocated for an image that is too large.
    if (tjDecompressHeader3(tj.get(), data, size, &width, &height, &subsampling, &colorspace) != 0)
        return Fail(error, std::string("broken JPEG: ") + tjGetErrorStr2(tj.get()));
    if (BadSize(width, height, limits, error)) return false;
    const tjscalingfactor scale = JpegScale(width, height, fit);
    const int scaledWidth = TJSCALED(width, scale), scaledHeight = TJSCALED(height, scale);
    // Four bytes a pixel with no padding between rows, which is what the pitch of 0 passed below
    // tells turbojpeg. STOPONWARNING turns damage the library would otherwise paper over, such as
    // data that ends early, into a failure.
    std::vector<uint8_t> pixels(static_cast<size_t>(scaledWidth) * static_cast<size_t>(scaledHeight) * 4);
    // LIMITSCANS refuses progressive files with absurd scan counts, a known way to burn CPU.
    if (tjDecompress2(tj.get(), data, size, pixels.data(), scaledWidth, 0, scaledHeight, TJPF_RGBA,
                      TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING) != 0)
        return Fail(error, std::string("broken JPEG: ") + tjGetErrorStr2(tj.get()));
    out.width = scaledWidth;
    out.height = scaledHeight;
    out.rgba = std::move(pixels);
    // Kept apart from the reduced size because DecodeImage works out the final size from these.
    out.sourceWidth = width;
    out.sourceHeight = height;
    return true;
}

// The source pixels one destination pixel covers along one axis, each with the share of the destination
// pixel it makes up (the shares of one destination pixel add up to 1).
struct Tap {
    int source;
    float share;
};

// Shrinking 5 pixels to 2 gives a step of 2.5. The first destination pixel covers 0 to 2.5, so it
// takes sources 0 and 1 with a share of 0.4 each and source 2 with 0.2; the second takes the other
// half of source 2 (0.2), then 3 and 4.
std::vector<std::vector<Tap>> Taps(int from, int to) {
    const double step = static_cast<double>(from) / to;
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
    for (int d = 0; d < to; ++d) {
        const double begin = d * step, end = (d + 1) * step;
        // The `s < from` test keeps a rounding error in `end` from reaching past the last source
        // pixel.
        for (int s = static_cast<int>(begin); s < from && s < end; ++s) {
            const double covered = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
            if (covered > 0) taps[static_cast<size_t>(d)].push_back({s, static_cast<float>(covered / step)});
        }
    }
    return taps;
}

// The one thread that decodes images beside the frames, one at a time, in the order they were asked for.
// It starts with the first decode and ends with the process.
class DecodeWorker {
public:
    static DecodeWorker& Instance() {
        static DecodeWorker worker;
        return worker;
    }
    void Add(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            // Started under the lock, so two callers adding at once cannot both start a thread.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }
    // At exit, the decode under way ends and the queued ones are dropped: nobody waits for them any more.
    ~DecodeWorker() {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock so that Run cannot test its condition, miss the change and then
            // sleep through the notify.
            stopping_ = true;
        }
        wake_.notify_one();
        // Destroying a std::thread that is still joinable would terminate the process.
        if (thread_.joinable()) thread_.join();
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // Tested before the queue is touched, which is what drops the jobs still waiting.
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs with the lock released, so Add does not wait for a decode to end.
            job();
        }
    }

    // Guards jobs_, stopping_ and the start of thread_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

// Read once per DecodeTextureInBackground call, so switching it off does not recall jobs already
// queued.
std::atomic<bool> backgroundDecoding{false};

}  // namespace

namespace {

// Scales `image` to exactly `size`, no larger than it is.
void ScaleDownTo(DecodedImage& image, ImageFit size) {
    if (size.width == image.width && size.height == image.height) return;
    // Averaging over a rectangle splits into a pass along each axis, so one list of taps serves
    // every row and another every column.
    const auto columns = Taps(image.width, size.width);
    const auto rows = Taps(image.height, size.height);
    // Across first: every source row becomes a row of the new width, premultiplied.
    const size_t w = static_cast<size_t>(size.width);
    // Floats keep the fractions between the passes, so rounding to bytes happens once, at the end.
    std::vector<float> across(static_cast<size_t>(image.height) * w * 4);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* in = &image.rgba[static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4];
        float* out = &across[static_cast<size_t>(y) * w * 4];
        for (size_t x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (const Tap& t : columns[x]) {
                const uint8_t* p = in + static_cast<size_t>(t.source) * 4;
                // Colour counts by its alpha. An opaque red pixel averaged evenly with a
                // transparent green one gives r = 127.5, g = 0 and a = 127.5; dividing by the
                // alpha of 0.5 later restores r to 255, with alpha stored as 128.
                const float weight = t.share * p[3] / 255.0f;
                r += weight * p[0], g += weight * p[1], b += weight * p[2], a += t.share * p[3];
            }
            out[x * 4] = r, out[x * 4 + 1] = g, out[x * 4 + 2] = b, out[x * 4 + 3] = a;
        }
    }
    // Then down, and back from premultiplied alpha.
    std::vector<uint8_t> pixels(w * static_cast<size_t>(size.height) * 4);
    // The clamp matters because float sums can land slightly outside the range, and a bare cast
    // would wrap 256 to 0.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    for (int y = 0; y < size.height; ++y) {
        for (size_t x = 0; x < w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (const Tap& t : rows[static_cast<size_t>(y)]) {
                const float* p = &across[(static_cast<size_t>(t.source) * w + x) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += t.share * p[c];
            }
            uint8_t* out = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            const float alpha = sum[3] / 255.0f;
            // A fully transparent result has no colour to recover, and dividing by its alpha would
            // be a division by zero.
            for (int c = 0; c < 3; ++c) out[c] = alpha > 0 ? byte(sum[c] / alpha) : 0;
            out[3] = byte(sum[3]);
        }
    }
    image.width = size.width;
    image.height = size.height;
    image.rgba = std::move(pixels);
}

}  // namespace

// Measures from the current pixels, not from sourceWidth and sourceHeight, which stay unchanged.
void FitImage(DecodedImage& image, ImageFit fit) {
    ScaleDownTo(image, FittedSize(image.width, image.height, fit));
}

ImageFormat SniffImageFormat(std::string_view bytes) {
    static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    // substr clips to what is there, so input shorter than the signature simply does not match.
    if (bytes.substr(0, kPng.size()) == kPng) return ImageFormat::Png;
    // The casts are needed because char may be signed, and 0xFF would then compare as -1.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool DecodeImage(std::string_view bytes, DecodedImage& out, std::string* error, const ImageLimits& limits,
                 ImageFit fit) {
    if (bytes.size() > limits.maxInputBytes)
        return Fail(error, "image file of " + std::to_string(bytes.size()) + " bytes is too large");
    bool decoded = false;
    switch (SniffImageFormat(bytes)) {
        case ImageFormat::Png:
            decoded = DecodePng(bytes, out, error, limits);
            break;
        case ImageFormat::Jpeg:
            // Only the JPEG decoder can use `fit` while decoding; a PNG is decoded at full size
            // and shrunk afterwards.
            decoded = DecodeJpeg(bytes, out, error, limits, fit);
            break;
        case ImageFormat::Unknown:
            return Fail(error, "not a PNG or JPEG image");
    }
    // The size comes from the file's own, not from a JPEG's reduced size, which is rounded up.
    if (decoded) ScaleDownTo(out, FittedSize(out.sourceWidth, out.sourceHeight, fit));
    return decoded;
}

namespace {

// `image` belongs to the caller so that the source size can still be read after the pixels have
// moved into the texture.
std::shared_ptr<Texture> DecodeToTexture(std::string_view bytes, std::string* error, ImageFit fit,
                                         DecodedImage& image) {
    ImageLimits limits;
    // Only the side limits are replaced; the input and chunk limits keep their defaults.
    limits.maxWidth = limits.maxHeight = kMaxTextureSide;
    if (!DecodeImage(bytes, image, error, limits, fit)) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->width = image.width;
    texture->height = image.height;
    texture->pixels = std::move(image.rgba);
    return texture;
}

}  // namespace

std::shared_ptr<Texture> DecodeTexture(std::string_view bytes, std::string* error, int fitWidth,
                                       int fitHeight) {
    DecodedImage image;
    return DecodeToTexture(bytes, error, {fitWidth, fitHeight}, image);
}

void TextureDecode::Finish(std::shared_ptr<Texture> texture, std::string error, int sourceWidth,
                           int sourceHeight) {
    texture_ = std::move(texture);
    error_ = std::move(error);
    sourceWidth_ = sourceWidth;
    sourceHeight_ = sourceHeight;
    // Must stay last: the release store publishes the fields above to a thread that sees finished_
    // as true through an acquire load.
    finished_.store(true, std::memory_order_release);
}

void SetBackgroundDecoding(bool on) { backgroundDecoding = on; }

std::shared_ptr<const TextureDecode> DecodeTextureInBackground(std::string bytes, int fitWidth,
                                                               int fitHeight) {
    auto decode = std::make_shared<TextureDecode>();
    // The job owns the bytes and shares the TextureDecode, so it can still run after the caller
    // has let go of both.
    auto run = [decode, bytes = std::move(bytes), fit = ImageFit{fitWidth, fitHeight}] {
        DecodedImage image;
        std::string error;
        std::shared_ptr<Texture> texture = DecodeToTexture(bytes, &error, fit, image);
        // After a failure this passes a null texture, the reason and a source size of 0x0, because
        // the decoders leave `image` untouched.
        decode->Finish(std::move(texture), std::move(error), image.sourceWidth, image.sourceHeight);
    };
    if (backgroundDecoding)
        DecodeWorker::Instance().Add(std::move(run));
    else
        run();
    return decode;
}

}  // namespace kr
