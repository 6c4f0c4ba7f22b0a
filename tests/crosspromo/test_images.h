#pragma once
// Small images made by the tests themselves: PNG through libspng's encoder, JPEG through turbojpeg.
#include <string>

namespace kr::test {

// An RGBA PNG of width × height with a repeatable pattern; empty when encoding failed.
std::string EncodePng(int width, int height);
// A JPEG of width × height; empty when encoding failed.
std::string EncodeJpeg(int width, int height);

}  // namespace kr::test
