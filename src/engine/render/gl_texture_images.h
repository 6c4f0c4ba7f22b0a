#pragma once
// The procedural textures a Material names in `texture`, drawn in code. A texture carries its own
// colours; the material's colour multiplies them (leave it white for the texture as drawn).
//   asphalt   dark road surface                         tiles every 4 m
//   road      asphalt with white dashed lane lines at a quarter and three quarters of the width and a
//             yellow double centre line; across the width once, along the length every 12 m
//   zebra     white crossing stripes on asphalt: one stripe per metre across, once along
//   sidewalk  light-grey paving slabs                   every 1.5 m
//   grass     green turf                                every 3 m
//   windows   white wall with darker window bands, one storey (3 m) high and 3 m wide; the top and
//             bottom faces get a flat, darker roof instead
//   brick     red-brown brick courses                   every 1 m
//   roof      gravel roof                               every 4 m
//   checker   a grey checkerboard                       every 2 m
// Coordinates come from the face an object shows: the top and bottom read x and z, the sides along
// their width and y.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kr {

struct TextureImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // How the surface maps to it: per axis, metres per repeat, or 0 for once across the face.
    float metresU = 0, metresV = 0;
    bool wallsOnly = false;  // up- and down-facing faces show a plain, darker colour
};

// The texture of that name; nullopt when there is none.
std::optional<TextureImage> MakeTextureImage(const std::string& name);

}  // namespace kr
