#pragma once
// The procedural sprites, drawn in code as white shapes whose alpha holds a distance field (0.5 on the
// edge), so they stay sharp at any size; an Image's colour tints them. disc_soft is a plain soft shade.
// Names: circle, disc_soft (a soft round shade), padlock, heart, star, gear, shield, pause, play,
// film, check, close, exit, back, home, spinner, music, sound, vibration, arrow_left, arrow_right, arrow_up,
// arrow_down, steering_wheel, pedal_gas, pedal_brake.
#include <cstdint>
#include <string>
#include <vector>

namespace kr {

// Every sprite name, in atlas order.
const std::vector<std::string>& SpriteNames();
// Draws one sprite's alpha (its colour is white) into `size` x `size` bytes at `alpha`, rows `stride`
// bytes apart, row 0 at the top, so it can go straight into its cell of an atlas; false, and nothing
// written, for an unknown name. IsDistanceField tells how the alpha is to be read. Allocates nothing, so
// sprites rasterise in parallel without contending for the heap.
bool RasterizeSprite(const std::string& name, int size, uint8_t* alpha, size_t stride);
inline bool IsDistanceField(const std::string& name) { return name != "disc_soft"; }

}  // namespace kr
