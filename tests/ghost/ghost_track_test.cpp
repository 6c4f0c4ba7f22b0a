// The ghost's stored path: what is written reads back, anything damaged is refused whole, and the pose
// between two samples is interpolated the short way round.
#include "ghost/ghost_track.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

GhostTrack TwoPoses() {
    GhostTrack track;
    track.seconds = 12.5f;
    track.poses = {{{460, 1.2f, 575}, {0, 170, 0}}, {{462, 1.2f, 575}, {0, -170, 2}}};
    return track;
}

TEST(GhostTrack, WhatIsEncodedDecodesToTheSamePath) {
    const GhostTrack track = TwoPoses();
    const auto back = GhostTrack::Decode(track.Encode());
    ASSERT_TRUE(back.has_value());
    EXPECT_FLOAT_EQ(back->seconds, 12.5f);
    ASSERT_EQ(back->poses.size(), 2u);
    EXPECT_FLOAT_EQ(back->poses[1].position.x, 462);
    EXPECT_FLOAT_EQ(back->poses[1].euler.y, -170);
    EXPECT_DOUBLE_EQ(back->duration(), 0.1);
}

TEST(GhostTrack, ADamagedTrackIsRefusedWhole) {
    const std::string good = TwoPoses().Encode();
    const char* damaged[] = {
        "",
        "ghost",
        "ghost 2 12.5 1;1 2 3 0 0 0",              // a version this game cannot read
        "spook 1 12.5 1;1 2 3 0 0 0",              // not a ghost at all
        "ghost 1 12.5 2;1 2 3 0 0 0",              // fewer poses than promised
        "ghost 1 12.5 1;1 2 3 0 0 0;4 5 6 0 0 0",  // more than promised
        "ghost 1 12.5 1;1 2 3 0 0",                // a pose cut short
        "ghost 1 12.5 1;1 x 3 0 0 0",              // not a number
        "ghost 1 12.5 1;1e9 2 3 0 0 0",            // far outside the city
        "ghost 1 -4 1;1 2 3 0 0 0",                // a negative time
        "ghost 1 12.5 0",                          // no poses
        "ghost 1 12.5 99999999;1 2 3 0 0 0",       // a count past any level's limit
    };
    for (const char* text : damaged) EXPECT_FALSE(GhostTrack::Decode(text).has_value()) << '"' << text << '"';
    EXPECT_FALSE(GhostTrack::Decode(good.substr(0, good.size() - 3)).has_value()) << "cut off";
}

TEST(GhostTrack, PosesBetweenSamplesAreInterpolatedTheShortWayRound) {
    const GhostTrack track = TwoPoses();
    const GhostPose half = track.At(0.05);
    EXPECT_NEAR(half.position.x, 461, 1e-3);
    // 170 to -170 passes through 180, not through 0.
    EXPECT_NEAR(std::fmod(half.euler.y + 360, 360.0f), 180, 1e-2);
    EXPECT_NEAR(half.euler.z, 1, 1e-3);
    EXPECT_FLOAT_EQ(track.At(-1).position.x, 460);  // before the start: the first pose
    EXPECT_FLOAT_EQ(track.At(30).position.x, 462);  // after the end: the last pose
}

}  // namespace
}  // namespace kr
