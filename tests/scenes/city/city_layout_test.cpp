/*
 * Holds the city's roads and its built scene against the places to which the game's tables send
 * the van and its markers. Helpers flatten the level and mission tables into Spot lists, so a
 * changed table row is tested without an edit here. The RoadNetwork tests compare those spots with
 * plan geometry alone; the CityTest ones build the city in a physics engine and probe its
 * colliders with rays and a van.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics_fixture.h"
#include "gameplay/LevelTable.h"
#include "gameplay/MissionTable.h"
#include "scenes/city/city.h"
#include "scenes/city/van.h"

namespace kr::testing {
namespace {

struct Spot {
    std::string what;
    Vec3 position;
    float heading = 0;  // van starts only
};

// Every van start of the level table, with its heading.
std::vector<Spot> Starts() {
    std::vector<Spot> out;
    // Levels count from 1 to kCount inclusive, and each of these numbers must have a row, since
    // Find's result is dereferenced straight away.
    for (int level = 1; level <= LevelTable::kCount; ++level)
        out.push_back({"start " + std::to_string(level), LevelTable::Find(level)->start,
                       LevelTable::Find(level)->heading});
    return out;
}

// Every move of the mission table: at each stop (whatever the count) and after it.
std::vector<MissionAction> EveryMove() {
    std::vector<MissionAction> moves;
    auto add = [&](const MissionActions& actions) {
        for (const MissionAction& a : actions)
            if (a.step == MissionStep::Move) moves.push_back(a);
    };
    for (int level = 1; level <= LevelTable::kCount; ++level)
        for (int count = 0; count <= 4; ++count) {
            // Nothing removes duplicates, so a move the table gives for several counts is
            // collected several times; the list's size is not a number of distinct places.
            add(MissionTable::AtStop(level, Marker::ParkingPoint, count));
            add(MissionTable::AtStop(level, Marker::DeliveryPoint, count));
            add(MissionTable::AfterStop(level, count));
        }
    return moves;
}

Spot SpotOf(const MissionAction& move) {
    const Vec3 p = move.place.position;
    return {std::string(move.object) + " " + std::to_string(p.x) + "/" + std::to_string(p.z), p};
}

bool InYard(Vec3 p) {
    return GroundRect{kMarkerYard, kMarkerYardHalfSize, kMarkerYardHalfSize, 0}.Contains(p);
}

// Every marker place of the level and mission tables (the parked place in the yard apart).
std::vector<Spot> Markers() {
    std::vector<Spot> out;
    for (int level = 1; level <= LevelTable::kCount; ++level)
        out.push_back({"first stop " + std::to_string(level), LevelTable::Find(level)->stopPosition});
    for (const MissionAction& move : EveryMove()) {
        const std::string object = move.object;
        // The yard lies off the roads, so a marker parked there would fail the road checks if its
        // move were kept.
        if ((object == "ParkingPoint" || object == "DeliveryPoint") && !InYard(move.place.position))
            out.push_back(SpotOf(move));
    }
    return out;
}

// Every anchor of the dog groups.
std::vector<Spot> Anchors() {
    std::vector<Spot> out;
    for (const MissionAction& move : EveryMove()) {
        const std::string object = move.object;
        if (object == "Load" || object == "UnLoad") out.push_back(SpotOf(move));
    }
    return out;
}

// Heading 0 looks along +z and grows towards +x: from the origin, heading 90 and 10 metres give
// about (10, 0, 0).
Vec3 Ahead(Vec3 p, float heading, float metres) {
    float h = heading * 3.14159265f / 180;
    return p + Vec3{std::sin(h), 0, std::cos(h)} * metres;
}

TEST(RoadNetwork, EveryStartLiesOnARoadAndFacesAlongIt) {
    RoadNetwork net = MakeRoadNetwork();
    for (const Spot& p : Starts()) {
        EXPECT_TRUE(net.OnRoad(p.position)) << p.what;
        for (float metres : {10.0f, 25.0f})
            EXPECT_TRUE(net.OnRoad(Ahead(p.position, p.heading, metres))) << p.what;
    }
}

// Each start stands in a lane running the way the van faces, near that lane's centre-line, and not on the
// oncoming half: the lane's own road centre-line lies to the van's left.
TEST(RoadNetwork, EveryStartStandsInALaneRunningItsWay) {
    RoadNetwork net = MakeRoadNetwork();
    for (const Spot& p : Starts()) {
        const Vec3 forward = Ahead({}, p.heading, 1);
        const Lane* in = nullptr;
        for (const Lane& lane : net.lanes) {
            const Vec3 d = (lane.end - lane.start).Normalized();
            // The direction turned a quarter to the right: d = (0, 0, 1) gives (1, 0, 0). A
            // positive across therefore means right of the lane's line.
            const Vec3 right{d.z, 0, -d.x};
            const float along = Dot(p.position - lane.start, d), across = Dot(p.position - lane.start, right);
            // The lane may differ from the van's heading by about 8 degrees (cosine 0.99) and from
            // its place by half a metre sideways. The start may lie up to 8 m before the lane's
            // first point, but not past its end.
            if (Dot(d, forward) > 0.99f && std::fabs(across) < 0.5f && along > -8 &&
                along < (lane.end - lane.start).Length())
                in = &lane;
        }
        ASSERT_NE(in, nullptr) << p.what;
        const Vec3 d = (in->end - in->start).Normalized();
        const Vec3 centre = net.nodes[size_t(in->from)].position;
        EXPECT_GT(Dot(p.position - centre, Vec3{d.z, 0, -d.x}), 1.5f)
            << p.what << ": right of the centre-line";
    }
}

TEST(RoadNetwork, EveryMarkerOnARoadAndEveryAnchorOnPavement) {
    RoadNetwork net = MakeRoadNetwork();
    const std::vector<Spot> markers = Markers(), anchors = Anchors();
    // Lower bounds on the lists, so that the loops below can't pass by having nothing to check.
    EXPECT_GE(markers.size(), 8u + 6u);
    EXPECT_GE(anchors.size(), 6u);
    for (const Spot& p : markers) EXPECT_TRUE(net.OnRoad(p.position)) << p.what;
    for (const Spot& p : anchors) EXPECT_TRUE(net.OnPaved(p.position)) << p.what;
}

TEST(RoadNetwork, IsConnectedAndKeepsTheYardOffTheRoads) {
    RoadNetwork net = MakeRoadNetwork();
    EXPECT_EQ(net.Reachable(0).size(), net.nodes.size());
    EXPECT_FALSE(net.OnPaved(kMarkerYard));
    // The whole yard, markers' volumes included, is away from every road.
    GroundRect yard{kMarkerYard, kMarkerYardHalfSize, kMarkerYardHalfSize, 0};
    for (size_t e = 0; e < net.edges.size(); ++e)
        EXPECT_FALSE(yard.Overlaps(net.EdgeRect(int(e)))) << "edge " << e;
}

TEST(RoadNetwork, LanesRunOnTheirRoadsTrafficKeepingRight) {
    RoadNetwork net = MakeRoadNetwork();
    ASSERT_EQ(net.lanes.size(), net.edges.size() * 4);
    for (const Lane& lane : net.lanes) {
        GroundRect road = net.EdgeRect(lane.edge);
        EXPECT_TRUE(road.Contains(Lerp(lane.start, lane.end, 0.5f)));
        Vec3 d = (lane.end - lane.start).Normalized();
        Vec3 right{d.z, 0, -d.x};
        // A lane heading +z has +x on its right, so its midpoint needs a greater x than the road's
        // centre; a lane coming the other way needs a smaller one.
        EXPECT_GT(Dot(Lerp(lane.start, lane.end, 0.5f) - road.center, right), 0);
    }
}

TEST(GroundRect, ContainsAndOverlapsTurnedRectangles) {
    // Half length 10 and half width 2, turned so that the long axis runs towards (+x, +z). The
    // point (5, 0, 5) is 7.07 along that axis and inside; (5, 0, -5) is 7.07 across it, beyond 2.
    // The square at (6, 0, -6) is 8.49 across and its corner reaches back just 1.41, so it stays
    // clear. A turn the wrong way would reverse all four results.
    GroundRect diagonal{{0, 0, 0}, 10, 2, 45};
    EXPECT_TRUE(diagonal.Contains({5, 0, 5}));
    EXPECT_FALSE(diagonal.Contains({5, 0, -5}));
    EXPECT_TRUE(diagonal.Overlaps({{6, 0, 6}, 1, 1, 0}));
    EXPECT_FALSE(diagonal.Overlaps({{6, 0, -6}, 1, 1, 0}));
}

class CityTest : public PhysicsTest {
protected:
    CityTest() { city = BuildCity(engine); }
    CityLayout city;
};

// Straight down from above each start and marker, the first thing hit is a road surface.
TEST_F(CityTest, DownwardRaysAtEveryPlaceHitARoad) {
    auto check = [&](const Spot& p) {
        RaycastHit hit;
        // The ray starts 30 m above the spot, so an object standing over the road is hit first and
        // fails the tag check. The ASSERT leaves just this lambda: hit is not read after a miss,
        // and the next spot is still checked.
        ASSERT_TRUE(Physics::Raycast(engine, p.position + Vec3{0, 30, 0}, {0, -1, 0}, 60, &hit)) << p.what;
        EXPECT_EQ(hit.collider->gameObject().tag(), "road")
            << p.what << " hit " << hit.collider->gameObject().name();
        EXPECT_NEAR(hit.point.y, 0.02f, 0.02f) << p.what;
    };
    for (const Spot& p : Starts()) check(p);
    for (const Spot& p : Markers()) check(p);
}

TEST_F(CityTest, YardIsFencedOnEverySide) {
    for (Vec3 dir : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(engine, kMarkerYard + Vec3{0, 1, 0}, dir, 40, &hit));
        EXPECT_EQ(hit.collider->gameObject().name(), "YardFence");
    }
}

TEST_F(CityTest, BuildingsStandClearOfEveryRoad) {
    int buildings = 0;
    for (GameObject* block : city.root->FindChild("Blocks")->children()) {
        if (block->name() != "Building") continue;
        ++buildings;
        Vec3 c = block->transform().position(), s = block->transform().localScale();
        // Heading 0 puts the length along z, so the z scale gives the half length and the x scale
        // the half width.
        GroundRect footprint{c, s.z / 2, s.x / 2, 0};
        for (size_t e = 0; e < city.roads.edges.size(); ++e)
            ASSERT_FALSE(footprint.Overlaps(city.roads.EdgeRect(int(e))))
                << "building at " << c.x << "," << c.z;
    }
    EXPECT_GT(buildings, 150);
}

// The van drives into the tunnel's volume and out again: the volume sees the "Player" material once
// each way.
TEST_F(CityTest, TunnelVolumeNoticesTheVanInAndOut) {
    ASSERT_NE(city.atmoXfade, nullptr);
    auto& probe = city.atmoXfade->AddComponent<ContactProbe>();
    PoliceVan van = BuildPoliceVan(engine, {326, 1.1f, 400}, 0);
    // The second after each placement gives physics the steps in which to notice it. Of the three
    // places along z, 400, 470 and 560, the middle one is meant to be inside the volume, which
    // makes one enter and one exit.
    Seconds(1);
    van.body->Teleport({326, 1.1f, 470}, Quat::Identity());
    Seconds(1);
    van.body->Teleport({326, 1.1f, 560}, Quat::Identity());
    Seconds(1);
    EXPECT_EQ(probe.Count("enter Police_Van"), 1);
    EXPECT_EQ(probe.Count("exit Police_Van"), 1);
    ASSERT_FALSE(probe.materials.empty());
    EXPECT_EQ(probe.materials.front(), "Player");
}

TEST_F(CityTest, TrafficLightsStandAtJunctions) {
    ASSERT_FALSE(city.trafficLights.empty());
    for (const TrafficLightProp& light : city.trafficLights) {
        // Three or more neighbours make a junction; a bend has two and a dead end one.
        EXPECT_GE(city.roads.Neighbours(light.node).size(), 3u);
        EXPECT_TRUE(light.red && light.amber && light.green);
    }
    EXPECT_EQ(engine.FindByName("Terrain"), city.terrain);
}

}  // namespace
}  // namespace kr::testing
