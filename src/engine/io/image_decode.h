#pragma once
// The bounded decoder of outside images (downloaded icons). Sizes are checked from the header before any
// pixel memory is taken: PNG through libspng with its image and chunk limits set, JPEG through turbojpeg
// after reading the header. Every failure is a one-line reason, never a crash. An image meant for a small
// place on the screen is scaled down to it as it is decoded, so no more than that is kept.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

struct ImageLimits {
    int maxWidth = 1024;
    int maxHeight = 1024;
    size_t maxInputBytes = 1 << 20;
    size_t maxChunkBytes = 1 << 20;  // one PNG chunk
    size_t maxChunkCache = 4 << 20;  // all the ancillary PNG chunks kept together
};

// The size an image is shown at: a larger one is scaled down to fit inside it, proportions kept. 0 keeps
// the image's own size.
struct ImageFit {
    int width = 0;
    int height = 0;
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4, rows from the top
    int sourceWidth = 0;        // the size the file gives, before any fitting
    int sourceHeight = 0;
};

enum class ImageFormat { Unknown, Png, Jpeg };

// By the first bytes of the data.
ImageFormat SniffImageFormat(std::string_view bytes);

// False with `error` set ("not a PNG or JPEG image", "image 2048x16 is larger than 1024x1024", ...). The
// limits apply to the file's own size; `fit` then scales the pixels down (a JPEG is decoded at the
// nearest larger of its built-in reduced sizes first).
bool DecodeImage(std::string_view bytes, DecodedImage& out, std::string* error,
                 const ImageLimits& limits = {}, ImageFit fit = {});

// Scales `image` down to fit inside `fit` (proportions kept, at least one pixel a side): each new pixel is
// the average of the pixels it covers, weighted by how much of each it covers, in premultiplied alpha so
// a transparent pixel lends no colour. An image that already fits is left as it is.
void FitImage(DecodedImage& image, ImageFit fit);

}  // namespace kr
