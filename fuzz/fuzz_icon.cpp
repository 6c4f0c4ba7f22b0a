// The icon decoder: any bytes decode within the limits, fitted to the size asked for, or give a one-line
// reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kr::DecodedImage image;
    std::string error;
    // Small limits keep every input cheap; the checks are the same at any size.
    kr::ImageLimits limits;
    limits.maxWidth = 256;
    limits.maxHeight = 256;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Half the inputs are fitted to a small place that depends on the input's length.
    const kr::ImageFit fit =
        size % 2 ? kr::ImageFit{static_cast<int>(size % 97) + 1, static_cast<int>(size % 61) + 1}
                 : kr::ImageFit{};
    if (kr::DecodeImage(bytes, image, &error, limits, fit)) {
        if (image.width < 1 || image.height < 1 || image.width > limits.maxWidth ||
            image.height > limits.maxHeight ||
            image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
            __builtin_trap();
        if ((fit.width && image.width > fit.width) || (fit.height && image.height > fit.height))
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
