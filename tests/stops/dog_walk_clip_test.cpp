// The dog's walk: legs swing in diagonal pairs, the body bobs twice a stride, the tail wags once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "stops/DogWalkClip.h"

namespace kr {
namespace {

// The part's turn about `axis` at `phase`, in degrees (signed), from a rest of no turn.
float TurnAt(const DogWalkClip& walk, size_t part, float phase, Vec3 axis) {
    Vec3 position;
    Quat rotation = Quat::Identity();
    walk.Pose(part, phase, position, rotation);
    const float sine = rotation.x * axis.x + rotation.y * axis.y + rotation.z * axis.z;
    return 2 * std::asin(sine) * 57.29578f;
}

float LiftAt(const DogWalkClip& walk, size_t part, float phase) {
    Vec3 position{0, 1, 0};
    Quat rotation = Quat::Identity();
    walk.Pose(part, phase, position, rotation);
    return position.y - 1;
}

size_t IndexOf(const DogWalkClip& walk, const std::string& name) {
    const auto& names = walk.partNames();
    return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

TEST(DogWalkClip, DiagonalLegsSwingTogetherAgainstTheOtherPair) {
    const DogWalkClip walk;
    const Vec3 x{1, 0, 0};
    const float quarter = 0.25f;  // the swing at its widest
    const float frontLeft = TurnAt(walk, IndexOf(walk, "LegFL"), quarter, x);
    EXPECT_NEAR(frontLeft, 28, 0.01f);
    EXPECT_NEAR(TurnAt(walk, IndexOf(walk, "LegBR"), quarter, x), frontLeft, 0.01f);
    EXPECT_NEAR(TurnAt(walk, IndexOf(walk, "LegFR"), quarter, x), -frontLeft, 0.01f);
    EXPECT_NEAR(TurnAt(walk, IndexOf(walk, "LegBL"), quarter, x), -frontLeft, 0.01f);
    EXPECT_NEAR(TurnAt(walk, IndexOf(walk, "Tail"), quarter, {0, 1, 0}), 25, 0.01f);
}

TEST(DogWalkClip, TheBodyAndHeadBobTwiceAStride) {
    const DogWalkClip walk;
    for (const char* part : {"Body", "Head"}) {
        const size_t i = IndexOf(walk, part);
        SCOPED_TRACE(part);
        EXPECT_NEAR(LiftAt(walk, i, 0), 0.035f, 1e-5f);
        EXPECT_NEAR(LiftAt(walk, i, 0.5f), 0.035f, 1e-5f);
        EXPECT_NEAR(LiftAt(walk, i, 0.25f), 0, 1e-5f);
        EXPECT_NEAR(LiftAt(walk, i, 0.75f), 0, 1e-5f);
    }
    EXPECT_EQ(LiftAt(walk, IndexOf(walk, "LegFL"), 0), 0) << "a leg only turns";
}

}  // namespace
}  // namespace kr
