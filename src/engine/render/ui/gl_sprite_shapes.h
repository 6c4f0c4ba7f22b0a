#pragma once
// The procedural sprites, drawn in code as white shapes whose alpha holds a distance field (0.5 on the
// edge), so they stay sharp at any size; an Image's colour tints them. disc_soft is a plain soft shade. Names: circle, disc_soft (a soft round shade), padlock, heart, star, gear, shield, pause, play,
// film, check, close, exit, back, home, spinner, music, sound, vibration, arrow_left, arrow_right, arrow_up,
// arrow_down, steering_wheel, pedal_gas, pedal_brake.
#include <cstdint>
#include <string>
#include <vector>

namespace kr {

// Every sprite name, in atlas order.
const std::vector<std::string>& SpriteNames();
// Draws one sprite into `size` x `size` RGBA pixels (row 0 at the top); false for an unknown name.
// IsDistanceField tells how its alpha is to be read.
bool RasterizeSprite(const std::string& name, int size, std::vector<uint8_t>* rgba);
inline bool IsDistanceField(const std::string& name) { return name != "disc_soft"; }

}  // namespace kr
