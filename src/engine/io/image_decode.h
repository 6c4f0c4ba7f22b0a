#pragma once
// The bounded decoder of outside images (downloaded icons). Sizes are checked from the header before any
// pixel memory is taken: PNG through libspng with its image and chunk limits set, JPEG through turbojpeg
// after reading the header. Every failure is a one-line reason, never a crash.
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

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4, rows from the top
};

enum class ImageFormat { Unknown, Png, Jpeg };

// By the first bytes of the data.
ImageFormat SniffImageFormat(std::string_view bytes);

// False with `error` set ("not a PNG or JPEG image", "image 2048x16 is larger than 1024x1024", ...).
bool DecodeImage(std::string_view bytes, DecodedImage& out, std::string* error, const ImageLimits& limits = {});

}  // namespace kr
