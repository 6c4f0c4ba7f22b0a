#include "engine/render/gl_screenshot.h"

#include <GLES3/gl3.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/private_files.h"

namespace kr {

std::vector<uint8_t> ReadFramebuffer(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads bottom row first; images run from the top: rows swap in place, in pairs. Opaque: the
    // framebuffer's alpha is whatever blending left there.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> spare(row);
    for (int top = 0, bottom = height - 1; top <= bottom; ++top, --bottom) {
        uint8_t* a = &pixels[static_cast<size_t>(top) * row];
        uint8_t* b = &pixels[static_cast<size_t>(bottom) * row];
        if (a != b) {
            std::memcpy(spare.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, spare.data(), row);
        }
        for (size_t i = 3; i < row; i += 4) a[i] = b[i] = 255;
    }
    return pixels;
}

namespace {

// A chunk: its length, type, data and the CRC of type and data.
void AppendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    const auto length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(length >> shift));
    const size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0, nullptr, 0), &png[typeAt], static_cast<uInt>(png.size() - typeAt));
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(crc >> shift));
}

// Rows [first, end) as PNG writes them, each filtered by its left neighbour ("sub", which suits drawn
// pictures and costs one subtraction a byte), deflated at zlib's fastest level as raw deflate: flushed to
// a byte boundary so the next band's stream can follow, or finished for the last band.
struct Band {
    std::vector<uint8_t> deflated;
    uLong adler = 1;
    size_t bytes = 0;
    bool ok = false;
};

Band DeflateRows(const std::vector<uint8_t>& rgba, int width, int first, int end, bool last) {
    Band band;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> filtered((row + 1) * static_cast<size_t>(end - first));
    uint8_t* out = filtered.data();
    for (int y = first; y < end; ++y) {
        const uint8_t* in = &rgba[static_cast<size_t>(y) * row];
        *out++ = 1;
        for (size_t i = 0; i < 4 && i < row; ++i) *out++ = in[i];
        for (size_t i = 4; i < row; ++i) *out++ = static_cast<uint8_t>(in[i] - in[i - 4]);
    }
    band.bytes = filtered.size();
    band.adler = adler32(1, filtered.data(), static_cast<uInt>(filtered.size()));
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return band;
    band.deflated.resize(deflateBound(&z, static_cast<uLong>(filtered.size())) + 16);
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    z.next_out = band.deflated.data();
    z.avail_out = static_cast<uInt>(band.deflated.size());
    const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    band.ok = last ? rc == Z_STREAM_END : rc == Z_OK && z.avail_in == 0;
    band.deflated.resize(z.total_out);
    deflateEnd(&z);
    return band;
}

// The whole PNG file of RGBA pixels (rows from the top); empty when zlib fails. The rows are deflated in
// two bands at once, one on a thread of its own (natively: a page's main thread must not wait for one):
// the deflate is most of a screenshot's writing time, and a start that writes one waits for it.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    const int split = height / 2;
    Band top;
    auto topBand = [&] { top = DeflateRows(rgba, width, 0, split, false); };
#ifdef __EMSCRIPTEN__
    topBand();
#else
    std::thread topThread(topBand);
#endif
    Band bottom = DeflateRows(rgba, width, split, height, true);
#ifndef __EMSCRIPTEN__
    topThread.join();
#endif
    if (!top.ok || !bottom.ok) return {};

    std::vector<uint8_t> idat{0x78, 0x01};  // deflate, 32 KiB window, fastest
    idat.insert(idat.end(), top.deflated.begin(), top.deflated.end());
    idat.insert(idat.end(), bottom.deflated.begin(), bottom.deflated.end());
    const uLong adler = adler32_combine(top.adler, bottom.adler, static_cast<z_off_t>(bottom.bytes));
    for (int shift = 24; shift >= 0; shift -= 8) idat.push_back(static_cast<uint8_t>(adler >> shift));

    std::vector<uint8_t> header;
    for (uint32_t v : {static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(v >> shift));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA, deflate, adaptive, no interlace
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", idat);
    AppendChunk(png, "IEND", {});
    return png;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
    const std::vector<uint8_t> png = EncodePng(width, height, rgba);
    if (png.empty()) {
        *error = "cannot write " + path + ": the image could not be encoded";
        return false;
    }
    std::FILE* file = OpenPrivateFile(path, "wb");
    if (!file) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const int saved = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        *error = "cannot write " + path + ": " + std::strerror(saved ? saved : EIO);
        return false;
    }
    return true;
}

}  // namespace kr
