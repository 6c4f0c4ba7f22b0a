#pragma once
// Writes what was drawn into the current framebuffer to a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace kr {

// The framebuffer's RGBA pixels, rows from the top.
std::vector<uint8_t> ReadFramebuffer(int width, int height);
// Writes RGBA pixels (rows from the top) to `path`, which is opened for writing as given and nothing else.
// False with a one-line `error` when it cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error);

}  // namespace kr
