// The traffic on its own, without the engine: a car held up by a standing van waits, honks and pulls
// round it when the next lane is free; and across the whole city, with the van parked in a lane, every
// car stops on red and none ever drives through another.
#include "traffic/traffic_sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scenes/city/city.h"
#include "scenes/city/traffic_builder.h"
#include "traffic/traffic_fixture.h"

namespace kr::testing {
namespace {

constexpr double kStep = 1.0 / 60;

// One straight road 300 m long northwards with two lanes, the kerbside one (rank 0) at x = 6 and the
// inner one at x = 2; it leads nowhere, so cars stop at its end.
TrafficGraph TwoLaneRoad() {
    TrafficGraph g;
    g.lanes.push_back({{6, 0, 0}, {6, 0, 300}, -1, -1, 0});
    g.lanes.push_back({{2, 0, 0}, {2, 0, 300}, -1, -1, 1});
    return g;
}

// A van standing with its centre at (x, 0, z), facing north.
TrafficObstacle StandingVan(float x, float z) {
    TrafficObstacle o;
    o.center = {x, 0, z};
    o.halfLength = 2.6f;
    o.halfWidth = 1.05f;
    return o;
}

CarBox BoxOf(const TrafficSim& sim, int i) {
    TrafficPose p = sim.PoseOf(i);
    return {p.position, p.forward, sim.car(i).length / 2, sim.car(i).width / 2};
}

CarBox BoxOf(const TrafficObstacle& o) { return {o.center, o.forward, o.halfLength, o.halfWidth}; }

struct PassCase {
    const char* name;
    float vanX;         // 6: in the kerbside lane; 4: across both
    bool carAlongside;  // a car stands beside the first in the inner lane, held by a van of its own
    bool passes;
};

class HeldUp : public ::testing::TestWithParam<PassCase> {};

TEST_P(HeldUp, WaitsHonksOnceAndPassesOnlyWhenTheOtherLaneIsFree) {
    const PassCase c = GetParam();
    TrafficSim sim;
    std::string error;
    ASSERT_TRUE(sim.SetGraph(TwoLaneRoad(), &error)) << error;
    std::vector<TrafficObstacle> bodies{StandingVan(c.vanX, 80)};
    const int car = sim.AddCar(0, 30, 4.4f, 1.8f, &error);
    ASSERT_GE(car, 0) << error;
    if (c.carAlongside) {
        ASSERT_GE(sim.AddCar(1, 30, 4.4f, 1.8f, &error), 0) << error;
        bodies.push_back(StandingVan(2, 80));
    }
    const TrafficDriving& d = sim.driving();
    double firstHonk = -1;
    bool touched = false;
    for (int i = 0; i < 40 * 60; ++i) {
        sim.Step(kStep, bodies);
        if (firstHonk < 0 && sim.honks() > 0) firstHonk = i * kStep;
        for (int k = 0; k < sim.carCount(); ++k)
            for (const TrafficObstacle& b : bodies) touched = touched || Overlap(BoxOf(sim, k), BoxOf(b));
        if (sim.carCount() > 1) touched = touched || Overlap(BoxOf(sim, 0), BoxOf(sim, 1));
    }
    EXPECT_FALSE(touched) << c.name;
    const float front = sim.PoseOf(car).position.z + 2.2f;
    if (c.passes) {
        EXPECT_EQ(sim.LaneOf(car), 1) << c.name;
        EXPECT_GT(front, 100) << c.name << ": it should have driven on past the van";
        EXPECT_EQ(sim.honks(), 1u) << c.name;
    } else {
        EXPECT_EQ(sim.LaneOf(car), 0) << c.name;
        EXPECT_LT(front, 80 - 2.6f) << c.name;
        EXPECT_GE(sim.honks(), 1u) << c.name;
        EXPECT_LE(sim.honks(), c.carAlongside ? 2u : 1u) << c.name << ": one honk per car held up";
    }
    // The horn sounds only once the car has waited a while, not as it pulls up.
    EXPECT_GT(firstHonk, d.honkAfter) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Traffic, HeldUp,
                         ::testing::Values(PassCase{"inner lane free", 6, false, true},
                                           PassCase{"a car alongside", 6, true, false},
                                           PassCase{"the van across both lanes", 4, false, false}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// A road into a junction and out of it on a 10 m lane that leads nowhere: it holds one car.
TrafficGraph IntoAShortLane() {
    TrafficGraph g;
    g.junctions = {{{0, 0, 106}, false}};
    g.lanes.push_back({{0, 0, 0}, {0, 0, 100}, -1, 0, 0});
    g.lanes.push_back({{0, 0, 112}, {0, 0, 122}, 0, -1, 0});
    return g;
}

// The second of two cars queued for the same way counts the room the first will take on the short lane
// beyond, from the first one's claim while it is still short of the junction and while it is inside it:
// it waits at its line instead of stopping across the junction.
TEST(TrafficClaims, ACarWaitsWhileTheCarAheadHasClaimedTheLastRoomBeyond) {
    TrafficSim sim;
    std::string error;
    ASSERT_TRUE(sim.SetGraph(IntoAShortLane(), &error)) << error;
    const int first = sim.AddCar(0, 90, 4.4f, 1.8f, &error), second = sim.AddCar(0, 80, 4.4f, 1.8f, &error);
    ASSERT_GE(second, 0) << error;
    for (int step = 0; step < 30 * 60; ++step) {
        sim.Step(kStep, {});
        ASSERT_EQ(sim.LaneOf(second), 0) << "the second car left its lane at step " << step;
    }
    EXPECT_EQ(sim.LaneOf(first), 1);
    EXPECT_EQ(sim.car(first).speed, 0);
    EXPECT_GT(sim.car(second).s, 90) << "the second car should have moved up to the line";
}

// The path of the way through the crossing from lane 0 (driving north) into `toLane`.
int WayInto(const TrafficSim& sim, int toLane) {
    const TrafficNetwork& net = sim.network();
    for (int m : net.movementsFrom[0])
        if (net.movements[size_t(m)].toLane == toLane) return net.PathOfMovement(m);
    return -1;
}

// Seeds the traffic until cars placed at `distances` on lane 0 take the ways into `toLanes` (-1: any
// other way than the first car's), in that order; false when no seed of the first hundred does.
bool PlaceTaking(TrafficSim& sim, const std::vector<float>& distances, const std::vector<int>& toLanes) {
    std::string error;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        EXPECT_TRUE(sim.SetGraph(Crossing(false), &error)) << error;
        sim.Seed(seed);
        bool all = true;
        for (size_t i = 0; i < distances.size() && all; ++i) {
            const int car = sim.AddCar(0, distances[i], 4.4f, 1.8f, &error);
            const int way = sim.car(car).route[1];
            all = toLanes[i] >= 0 ? way == WayInto(sim, toLanes[i]) : way != sim.car(0).route[1];
        }
        if (all) return true;
    }
    return false;
}

TrafficObstacle StandingOn(const TrafficPath& path, float s) {
    TrafficObstacle o = StandingVan(0, 0);
    o.center = path.At(s);
    o.forward = path.DirectionAt(s);
    return o;
}

// A car that has just turned right and stops for a body in the junction has its rear still on the lane
// it left; the car behind it, bound another way, stops behind that rear, not at the stop line.
TEST(TrafficLeaders, ACarTurningOffTheLaneStillLeadsTheCarsBehindUntilItsRearIsIn) {
    TrafficSim sim;
    ASSERT_TRUE(PlaceTaking(sim, {70, 60}, {3, -1})) << "no seed sends the first car right, the second not";
    const TrafficPath& right = sim.network().Path(sim.car(0).route[1]);
    const std::vector<TrafficObstacle> bodies{StandingOn(right, right.length() - 3)};
    bool touched = false;
    for (int step = 0; step < 15 * 60; ++step) {
        sim.Step(kStep, bodies);
        touched = touched || Overlap(BoxOf(sim, 0), BoxOf(sim, 1));
    }
    ASSERT_LT(sim.car(0).s - sim.car(0).length, 0) << "the first car's rear should still be on the lane";
    EXPECT_EQ(sim.LaneOf(1), 0);
    EXPECT_FALSE(touched);
}

// A body standing on the lane beyond the crossing is seen from the lane before it, far from that lane
// itself: the car slows before it reaches the stop line and stops short of the body.
TEST(TrafficLeaders, ACarSlowsForABodyBeyondTheJunctionBeforeItsLine) {
    TrafficSim sim;
    ASSERT_TRUE(PlaceTaking(sim, {10}, {5})) << "no seed sends the car straight on";
    const TrafficObstacle van = StandingOn(sim.network().lanes[5], 8);
    float speedAtLine = -1;
    bool touched = false;
    for (int step = 0; step < 30 * 60; ++step) {
        sim.Step(kStep, {van});
        if (speedAtLine < 0 && sim.LaneOf(0) < 0) speedAtLine = sim.car(0).speed;
        touched = touched || Overlap(BoxOf(sim, 0), BoxOf(van));
    }
    EXPECT_GE(speedAtLine, 0) << "the car should have entered the crossing";
    EXPECT_LT(speedAtLine, 0.8f * sim.driving().cruiseSpeed);
    EXPECT_EQ(sim.car(0).speed, 0);
    EXPECT_FALSE(touched);
}

// Sixty cars for three minutes on the city's roads, the van parked in a kerbside lane: no two cars ever
// overlap, none touches the van, and every car that enters a junction does so on green or amber.
TEST(CityTrafficSim, EveryCarStopsOnRedAndNoneDrivesThroughAnother) {
    TrafficSim sim;
    std::string error;
    ASSERT_TRUE(sim.SetGraph(TrafficGraphOf(MakeRoadNetwork()), &error)) << error;
    sim.Seed(3);
    const auto spots = sim.SpawnSpots(4.4f, 14);
    ASSERT_GE(spots.size(), 60u);
    for (int i = 0; i < 60; ++i)
        ASSERT_GE(sim.AddCar(spots[size_t(i)].first, spots[size_t(i)].second, 4.4f, 1.8f, &error), 0)
            << error;
    // The van stands in the middle of a long kerbside lane.
    const TrafficNetwork& net = sim.network();
    int parkedLane = -1;
    for (size_t l = 0; l < net.lanes.size() && parkedLane < 0; ++l)
        if (net.laneDefs[l].rank == 0 && net.lanes[l].length() > 80) parkedLane = int(l);
    ASSERT_GE(parkedLane, 0);
    const TrafficPath& lane = net.lanes[size_t(parkedLane)];
    TrafficObstacle van = StandingVan(0, 0);
    van.center = lane.At(lane.length() / 2);
    van.forward = lane.DirectionAt(0);
    std::vector<TrafficObstacle> bodies{van};

    std::vector<int> laneBefore(60);
    for (int i = 0; i < 60; ++i) laneBefore[size_t(i)] = sim.LaneOf(i);
    int redRuns = 0, overlaps = 0, vanHits = 0, entries = 0;
    for (int step = 0; step < 180 * 60; ++step) {
        sim.Step(kStep, bodies);
        for (int i = 0; i < 60; ++i) {
            const int now = sim.LaneOf(i), before = laneBefore[size_t(i)];
            if (before >= 0 && now < 0) {
                ++entries;
                const int junction = net.laneDefs[size_t(before)].toJunction;
                if (sim.signals().State(junction, net.lanePhase[size_t(before)]) == SignalState::Red &&
                    redRuns++ < 3)
                    ADD_FAILURE() << "car " << i << " entered junction " << junction << " on red at step "
                                  << step;
            }
            laneBefore[size_t(i)] = now;
            const CarBox a = BoxOf(sim, i);
            if (Overlap(a, BoxOf(van)) && vanHits++ < 3)
                ADD_FAILURE() << "car " << i << " drove into the van at step " << step;
            for (int k = i + 1; k < 60; ++k) {
                const CarBox b = BoxOf(sim, k);
                const Vec3 d = a.center - b.center;
                if (d.x * d.x + d.z * d.z > 36) continue;
                if (Overlap(a, b) && overlaps++ < 3)
                    ADD_FAILURE() << "cars " << i << " and " << k << " overlap at step " << step;
            }
        }
    }
    EXPECT_EQ(redRuns, 0);
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(vanHits, 0);
    EXPECT_GT(entries, 300) << "the traffic should flow through the junctions";
    EXPECT_GT(sim.honks(), 0u) << "cars should have been held up behind the van";
}

}  // namespace
}  // namespace kr::testing
