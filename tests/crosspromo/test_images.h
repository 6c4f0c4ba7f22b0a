#pragma once
// Small images made by the tests themselves: PNG through libspng's encoder, JPEG through turbojpeg.
#include <string>
#include <vector>

namespace kr::test {

// An RGBA PNG of width × height with a repeatable pattern; empty when encoding failed.
std::string EncodePng(int width, int height);
// A JPEG of width × height; empty when encoding failed.
std::string EncodeJpeg(int width, int height);

// A PNG of one colour in every pixel, stored as `colorType` (SPNG_COLOR_TYPE_...) at `bitDepth` (8 or
// 16); a palette image has one entry. Grey types store the red channel. Empty when encoding failed.
struct Rgba {
    unsigned char r, g, b, a;
};
std::string EncodeSolidPng(int width, int height, int colorType, int bitDepth, Rgba colour);
// A JPEG of one colour.
std::string EncodeSolidJpeg(int width, int height, Rgba colour);

// Given pixels: RGBA rows from the top as an 8-bit RGBA PNG; RGB rows as a JPEG (4:4:4), progressive when
// asked. Empty when encoding failed.
std::string EncodeRgbaPng(int width, int height, const std::vector<unsigned char>& rgba);
std::string EncodeRgbJpeg(int width, int height, const std::vector<unsigned char>& rgb, int quality,
                          bool progressive = false);

}  // namespace kr::test
