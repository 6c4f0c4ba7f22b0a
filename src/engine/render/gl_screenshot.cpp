#include "engine/render/gl_screenshot.h"

#include <GLES3/gl3.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/private_files.h"

namespace {

// stb's own deflate takes most of a screenshot's time; zlib at its fastest level makes a file of about
// the same size (smaller, for the game's pictures) several times faster. Returns memory stb frees with
// free(), or null when it fails.
unsigned char* FastDeflate(unsigned char* data, int length, int* outLength, int /*quality*/) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_SPEED) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS FastDeflate
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace kr {

std::vector<uint8_t> ReadFramebuffer(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads bottom row first; images run from the top.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row],
                    &pixels[static_cast<size_t>(height - 1 - y) * row], row);
    // Opaque: the framebuffer's alpha is whatever blending left there.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

namespace {

struct Output {
    std::FILE* file;
    bool failed = false;
};

void WriteToFile(void* context, void* data, int size) {
    auto* out = static_cast<Output*>(context);
    if (std::fwrite(data, 1, static_cast<size_t>(size), out->file) != static_cast<size_t>(size))
        out->failed = true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
    std::FILE* file = OpenPrivateFile(path, "wb");
    if (!file) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    Output out{file};
    // Every row filtered by its left neighbour ("sub"): stb otherwise tries all five filters on every
    // row, which costs more than the deflate.
    stbi_write_force_png_filter = 1;
    const int encoded = stbi_write_png_to_func(&WriteToFile, &out, width, height, 4, rgba.data(), width * 4);
    const int saved = errno;
    const bool closed = std::fclose(file) == 0;
    if (!encoded || out.failed || !closed) {
        *error =
            "cannot write " + path + ": " +
            (out.failed || !closed ? std::strerror(saved ? saved : EIO) : "the image could not be encoded");
        return false;
    }
    return true;
}

}  // namespace kr
