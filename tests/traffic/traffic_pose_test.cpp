// A car's pose looked up from the pieces of path it was on last time is the pose the whole search
// gives, to the bit: on every piece of a curve and at its seams, for cars driving through the city's
// junctions and sliding past a parked van, with a hint of another car, and with a hint of an earlier road
// graph.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "scenes/city/city.h"
#include "scenes/city/traffic_builder.h"
#include "traffic/traffic_path.h"
#include "traffic/traffic_sim.h"

namespace kr::testing {
namespace {

bool SamePose(const TrafficPose& a, const TrafficPose& b) {
    return SameBits(a.position, b.position) && SameBits(a.forward, b.forward);
}

// Every metre mark where one piece of the path ends and the next begins, as the path measures them,
// with the floats either side, and places before, past and far off the ends.
std::vector<float> MarksOf(const TrafficPath& path) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> marks{-inf, -50, -1e-7f, 0, path.length() + 3, 1e9f, inf};
    float along = 0;
    const std::vector<Vec3>& points = path.points();
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) along += (points[i] - points[i - 1]).Length();
        for (float s : {along, std::nextafter(along, -inf), std::nextafter(along, inf), along + 0.3f})
            marks.push_back(s);
    }
    return marks;
}

TEST(TrafficPieces, APieceGivesThePathsOwnPointWhereverItHoldsTheMark) {
    const struct {
        const char* name;
        TrafficPath path;
    } paths[] = {
        {"lane", TrafficPath::Line({6, 0, 0}, {6, 0, 300})},
        {"right turn", TrafficPath::Curve({2, 0, -12}, {0, 0, 1}, {12, 0, -2}, {1, 0, 0})},
        {"U-turn", TrafficPath::Curve({2, 0, -12}, {0, 0, 1}, {-2, 0, -12}, {0, 0, -1})},
    };
    for (const auto& c : paths) {
        const std::vector<float> marks = MarksOf(c.path);
        for (float s : marks) {
            TrafficPiece own;
            ASSERT_TRUE(c.path.PieceAt(s, &own)) << c.name;
            if (std::isfinite(s)) {
                EXPECT_TRUE(own.Holds(s)) << c.name << " at " << s;
            }
            // The piece found for any other mark is trusted only where it gives the same point.
            for (float from : marks) {
                TrafficPiece other;
                c.path.PieceAt(from, &other);
                if (other.Holds(s)) {
                    EXPECT_TRUE(SameBits(other.At(s), c.path.At(s)))
                        << c.name << ": the piece of " << from << " at " << s;
                }
            }
        }
    }
    TrafficPiece none;
    EXPECT_FALSE(none.Holds(0));
    EXPECT_FALSE(TrafficPath().PieceAt(0, &none));
}

// Three minutes of sixty cars in the city with the van parked in a kerbside lane, each car's pose looked
// up with its own hint and with the hint of the car before it, against the look-up without one.
TEST(TrafficPoseHints, PosesFromHintsAreThePosesOfTheWholeSearch) {
    TrafficSim sim;
    std::string error;
    ASSERT_TRUE(sim.SetGraph(TrafficGraphOf(MakeRoadNetwork()), &error)) << error;
    sim.Seed(3);
    const auto spots = sim.SpawnSpots(4.4f, 14);
    constexpr int kCars = 60;
    ASSERT_GE(spots.size(), size_t(kCars));
    for (int i = 0; i < kCars; ++i)
        ASSERT_GE(sim.AddCar(spots[size_t(i)].first, spots[size_t(i)].second, 4.4f, 1.8f, &error), 0);
    const TrafficNetwork& net = sim.network();
    TrafficObstacle van;
    for (size_t l = 0; l < net.lanes.size(); ++l) {
        if (net.laneDefs[l].rank != 0 || net.lanes[l].length() < 80) continue;
        van.center = net.lanes[l].At(net.lanes[l].length() / 2);
        van.forward = net.lanes[l].DirectionAt(0);
        van.halfLength = 2.6f;
        van.halfWidth = 1.05f;
        break;
    }
    const std::vector<TrafficObstacle> bodies{van};

    std::vector<TrafficPoseHint> own(kCars), borrowed(kCars);
    int mismatches = 0, inJunctions = 0, sliding = 0, rearsBehind = 0;
    for (int step = 0; step < 180 * 60; ++step) {
        sim.Step(1.0 / 60, bodies);
        for (int i = 0; i < kCars; ++i) {
            const TrafficCarState& car = sim.car(i);
            inJunctions += sim.LaneOf(i) < 0;
            sliding += car.shiftLeft > 0;
            rearsBehind += car.s < car.length;
            const TrafficPose truth = sim.PoseOf(i);
            borrowed[size_t(i)] = own[size_t((i + kCars - 1) % kCars)];
            for (TrafficPoseHint* hint : {&own[size_t(i)], &borrowed[size_t(i)]})
                if (!SamePose(sim.PoseOf(i, *hint), truth) && mismatches++ < 3)
                    ADD_FAILURE() << "car " << i << " at step " << step << " is elsewhere from its hint";
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(inJunctions, 10000) << "the cars should drive the curves through the junctions";
    EXPECT_GT(sliding, 0) << "a car should have slid past the van";
    EXPECT_GT(rearsBehind, 1000) << "rears should trail on the path before";
}

// Path numbers mean other paths on another graph: a hint of the first is not trusted on the second.
TEST(TrafficPoseHints, AHintOfAnEarlierGraphIsNotTrusted) {
    auto road = [](float x) {
        TrafficGraph g;
        g.lanes.push_back({{x, 0, 0}, {x, 0, 300}, -1, -1, 0});
        return g;
    };
    TrafficSim sim;
    std::string error;
    ASSERT_TRUE(sim.SetGraph(road(6), &error)) << error;
    ASSERT_EQ(sim.AddCar(0, 50, 4.4f, 1.8f, &error), 0) << error;
    TrafficPoseHint hint;
    EXPECT_FLOAT_EQ(sim.PoseOf(0, hint).position.x, 6);
    ASSERT_TRUE(sim.SetGraph(road(20), &error)) << error;
    ASSERT_EQ(sim.AddCar(0, 50, 4.4f, 1.8f, &error), 0) << error;
    EXPECT_TRUE(SamePose(sim.PoseOf(0, hint), sim.PoseOf(0)));
    EXPECT_FLOAT_EQ(sim.PoseOf(0, hint).position.x, 20);
}

}  // namespace
}  // namespace kr::testing
