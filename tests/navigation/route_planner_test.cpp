// The autopilot's routes on the city's own roads: from every level's start to its first target, along
// the lanes, never turning round in the street when a way round exists.
#include "navigation/route_planner.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scenes/city/city.h"

namespace kr {
namespace {

Vec3 Heading(float degrees) {
    float r = degrees * 3.14159265f / 180;
    return {std::sin(r), 0, std::cos(r)};
}

class RoutePlannerTest : public ::testing::Test {
protected:
    RoutePlanner planner{MakeRoadNetwork()};
};

struct Journey {
    int level;
    Vec3 start;
    float heading;
    Vec3 target;
};

// Each level's start and first marker, as the level set-up places them.
const Journey kFirstLegs[] = {
    {1, {460, 0, 575}, 90, {540, 0, 573.3f}},          {2, {730, 0, 330}, 270, {585.13f, 0, 334.88f}},
    {3, {585, 0, 505}, 180, {585.13f, 0, 334.88f}},    {4, {584.7f, 0, 478.56f}, 0, {506, 0, 573.3f}},
    {5, {59, 0, 236}, 90, {585.13f, 0, 334.88f}},      {6, {653, 0, 622.1f}, -41, {552.78f, 0, 525.19f}},
    {7, {326, 0, 571.5f}, 180, {585.13f, 0, 334.88f}}, {8, {762.3f, 0, 387.11f}, 0, {506, 0, 573.3f}},
};

TEST_F(RoutePlannerTest, EveryLevelsFirstLegRunsOnTheRoadsFromTheVanToTheMarkerWithoutTurningRound) {
    for (const Journey& j : kFirstLegs) {
        SCOPED_TRACE("level " + std::to_string(j.level));
        DriveLine line = planner.Plan(j.start, Heading(j.heading), j.target);
        ASSERT_GE(line.points.size(), 2u);
        EXPECT_EQ(line.points.front(), j.start);
        EXPECT_EQ(line.points.back(), j.target);
        for (size_t i = 0; i + 1 < line.points.size(); ++i) {
            Vec3 a = line.points[i], b = line.points[i + 1];
            for (float t : {0.0f, 0.5f})
                EXPECT_TRUE(planner.roads().OnRoad(Lerp(a, b, t))) << a.x << " " << a.z;
        }
        // The first stretch leads away from the van's nose, not its tail.
        EXPECT_GT(Dot(line.points[1] - line.points[0], Heading(j.heading)), 0);
    }
}

TEST_F(RoutePlannerTest, KeepsToTheRightHandInnerLane) {
    // Eastbound on the 577 street: right of east is south, 2 m off the centre-line.
    DriveLine east = planner.Plan({470, 0, 577}, {1, 0, 0}, {575, 0, 577});
    ASSERT_GE(east.points.size(), 3u);
    EXPECT_NEAR(east.points[1].z, 577 - RoutePlanner::kLaneOffset, 0.01f);
    // Westbound the same street keeps to its north side.
    DriveLine west = planner.Plan({575, 0, 577}, {-1, 0, 0}, {470, 0, 577});
    ASSERT_GE(west.points.size(), 3u);
    EXPECT_NEAR(west.points[1].z, 577 + RoutePlanner::kLaneOffset, 0.01f);
}

TEST_F(RoutePlannerTest, AVanJustOutsideAJunctionTurnsIntoTheCrossingRoadRatherThanTurningRound) {
    // Held by a marker 8 m short of the 456 avenue's junction on the 74.6 street, facing west; the next
    // target lies up the avenue. (Equal-cost ways once made the search skip the cheap way.)
    const Vec3 van{464.007f, 0, 75.492f};
    RoadPlace from = planner.Locate(van), to = planner.Locate({506, 0, 573.3f});
    from.point = van;
    std::vector<int> nodes = planner.NodesBetween(from, {-0.995f, 0, -0.103f}, to);
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_EQ(planner.roads().nodes[size_t(nodes[0])].position.x, 456);
    EXPECT_EQ(planner.roads().nodes[size_t(nodes[1])].position.x, 456) << "the first turn is up the avenue";
}

TEST_F(RoutePlannerTest, MarksEveryJunctionPassedWithTheDirectionTheVanComesInFrom) {
    // Level 5's first leg crosses half the city.
    DriveLine line = planner.Plan({59, 0, 236}, {1, 0, 0}, {585.13f, 0, 334.88f});
    ASSERT_GE(line.junctions.size(), 3u);
    for (const JunctionPass& pass : line.junctions) {
        ASSERT_GT(pass.point, 0u);
        ASSERT_LT(pass.point, line.points.size());
        Vec3 corner = line.points[pass.point];
        Vec3 node = planner.roads().nodes[size_t(pass.node)].position;
        EXPECT_LT(std::hypot(corner.x - node.x, corner.z - node.z), 4);
        EXPECT_GT(Dot((corner - line.points[pass.point - 1]).Normalized(), pass.approach), 0.95f);
    }
}

TEST_F(RoutePlannerTest, ATargetOffTheRoadsIsReachedFromTheNearestRoadAndNoNetworkGivesNoLine) {
    DriveLine yard = planner.Plan({460, 0, 575}, {1, 0, 0}, kMarkerYard);
    ASSERT_GE(yard.points.size(), 2u);
    EXPECT_EQ(yard.points.back(), kMarkerYard);
    RoutePlanner nothing{RoadNetwork{}};
    EXPECT_TRUE(nothing.Plan({0, 0, 0}, {0, 0, 1}, {10, 0, 10}).empty());
}

}  // namespace
}  // namespace kr
