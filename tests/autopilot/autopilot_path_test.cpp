// Following a drive line: where the van is on it, and how fast it may go before corners and the end.
#include "autopilot/autopilot_path.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

RoutePath Line(std::vector<Vec3> points, SpeedLimits limits = {}) {
    DriveLine line;
    line.points = std::move(points);
    return RoutePath(line, limits);
}

TEST(RoutePath, CornersAreTakenSlowerTheSharperTheyTurn) {
    SpeedLimits limits;
    struct Case {
        float degrees;
        float low, high;
    } cases[] = {{5, limits.cruise, limits.cruise},
                 {45, limits.rightAngle, limits.cruise},
                 {90, limits.rightAngle, limits.rightAngle},
                 {180, 2.5f, limits.rightAngle}};
    for (const Case& c : cases) {
        float v = RoutePath::CornerSpeed(c.degrees, limits);
        EXPECT_GE(v, c.low) << c.degrees;
        EXPECT_LE(v, c.high) << c.degrees;
    }
    // No right-angled corner faster than 30 km/h: the van rolls at speed on full lock.
    EXPECT_LE(RoutePath::CornerSpeed(90, limits) * 3.6f, 30);
}

TEST(RoutePath, SlowsAheadOfACornerAndToTheArrivalSpeedAtTheEnd) {
    SpeedLimits limits;
    RoutePath path = Line({{0, 0, 0}, {0, 0, 200}, {100, 0, 200}}, limits);
    EXPECT_FLOAT_EQ(path.SpeedAt(0), limits.cruise);
    EXPECT_NEAR(path.SpeedAt(200), limits.rightAngle, 0.01f);
    EXPECT_LT(path.SpeedAt(190), limits.cruise);
    EXPECT_GT(path.SpeedAt(190), path.SpeedAt(200));
    // Still turning just after the corner point.
    EXPECT_NEAR(path.SpeedAt(203), limits.rightAngle, 0.01f);
    EXPECT_NEAR(path.SpeedAt(300), limits.arrival, 0.01f);
    EXPECT_FLOAT_EQ(path.length(), 300);
}

TEST(RoutePath, TracksForwardAndIsNotFooledByALineThatComesBackNearItself) {
    // Out 100 m, across 6 m and back: near the start the return leg lies 6 m away.
    RoutePath path = Line({{0, 0, 0}, {0, 0, 100}, {6, 0, 100}, {6, 0, 0}});
    EXPECT_NEAR(path.Track({0.5f, 0, 10}), 10, 0.01f);
    EXPECT_NEAR(path.Track({1, 0, 60}), 60, 0.01f);
    EXPECT_NEAR(path.Track({5.5f, 0, 90}), 116, 0.01f);
    // Past the turn, a point nearer the outward leg still counts on the way back.
    EXPECT_NEAR(path.Track({2.5f, 0, 50}), 156, 0.01f);
    Vec3 p = path.PointAt(110);
    EXPECT_NEAR(p.x, 6, 0.01f);
    EXPECT_NEAR(p.z, 96, 0.01f);
}

TEST(RoutePath, FindsThingsNearTheLineWithinAStretch) {
    RoutePath path = Line({{0, 0, 0}, {0, 0, 100}});
    float s = 0, off = 0;
    ASSERT_TRUE(path.Nearest({1.5f, 0, 40}, 0, 50, &s, &off));
    EXPECT_NEAR(s, 40, 0.01f);
    EXPECT_NEAR(off, 1.5f, 0.01f);
    ASSERT_TRUE(path.Nearest({0, 0, 80}, 0, 50, &s, &off));
    EXPECT_GT(off, 20) << "beyond the stretch asked about";
    EXPECT_FALSE(Line({}).Nearest({0, 0, 0}, 0, 10, &s, &off));
}

}  // namespace
}  // namespace kr
