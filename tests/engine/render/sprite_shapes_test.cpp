// The procedural sprites go straight into their cell of the atlas: each fills its own square, with a
// distance-field edge (or the soft shade's fall-off), and touches no byte outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ui/gl_sprite_shapes.h"

namespace kr {
namespace {

constexpr int kCell = 128, kStride = 3 * kCell;  // the atlas's cell
constexpr uint8_t kUntouched = 7;

// A strip three cells wide, the sprite drawn into the middle one.
std::vector<uint8_t> DrawnInTheMiddle(const std::string& name, bool* known) {
    std::vector<uint8_t> strip(static_cast<size_t>(kStride) * kCell, kUntouched);
    *known = RasterizeSprite(name, kCell, &strip[kCell], kStride);
    return strip;
}

TEST(SpriteShapes, EverySpriteFillsItsOwnCellAndNothingBeside) {
    for (const std::string& name : SpriteNames()) {
        SCOPED_TRACE(name);
        bool known = false;
        const std::vector<uint8_t> strip = DrawnInTheMiddle(name, &known);
        ASSERT_TRUE(known);
        std::vector<uint8_t> cell;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kStride; ++x) {
                const uint8_t v = strip[static_cast<size_t>(y) * kStride + x];
                if (x < kCell || x >= 2 * kCell)
                    EXPECT_EQ(v, kUntouched) << "at " << x << "," << y;
                else
                    cell.push_back(v);
            }
        // Inside, outside and an edge between (0.5): a shape, not a blank or a solid square.
        EXPECT_GT(*std::max_element(cell.begin(), cell.end()), 192);
        EXPECT_LT(*std::min_element(cell.begin(), cell.end()), 64);
        EXPECT_TRUE(std::any_of(cell.begin(), cell.end(), [](uint8_t v) { return v > 64 && v < 192; }));
    }
}

TEST(SpriteShapes, AnUnknownNameDrawsNothing) {
    bool known = true;
    const std::vector<uint8_t> strip = DrawnInTheMiddle("no_such_sprite", &known);
    EXPECT_FALSE(known);
    EXPECT_TRUE(std::all_of(strip.begin(), strip.end(), [](uint8_t v) { return v == kUntouched; }));
}

}  // namespace
}  // namespace kr
