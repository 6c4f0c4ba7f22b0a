#include "scenes/city/traffic_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "engine/io/settings.h"
#include "engine/physics/physics_fixture.h"
#include "platform/render.h"
#include "scenes/city/city.h"
#include "scenes/city/van.h"
#include "traffic/traffic_fixture.h"
#include "traffic/traffic_network.h"

namespace kr::testing {
namespace {

class CityTraffic : public PhysicsTest {
protected:
    TrafficManager& Build(int cars, uint32_t seed) {
        city = BuildCity(engine);
        TrafficManager& m = AddTraffic(engine, city, cars, seed);
        Frames(1);  // the manager's first frame spawns the cars
        return m;
    }
    std::vector<TrafficCar*> Cars() const { return engine.FindComponents<TrafficCar>(); }
    bool Logged(const std::string& part) const {
        for (auto& l : trace.lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    CityLayout city;
};

TEST_F(CityTraffic, ThirtyCarsDriveAMinuteWithoutTouching) {
    TrafficManager& traffic = Build(30, 7);
    ASSERT_EQ(traffic.carCount(), 30);
    auto cars = Cars();
    ASSERT_EQ(cars.size(), 30u);
    std::map<TrafficCar*, Vec3> start;
    for (auto* c : cars) start[c] = c->transform().position();
    double speedSum = 0;
    int overlaps = 0, offRoad = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        Frames(1);
        for (size_t i = 0; i < cars.size(); ++i) {
            speedSum += cars[i]->speed();
            if (!city.roads.OnRoad(cars[i]->transform().position())) ++offRoad;
            for (size_t k = i + 1; k < cars.size(); ++k)
                if (Overlap(BoxOf(*cars[i]), BoxOf(*cars[k]))) {
                    if (overlaps++ < 5)
                        ADD_FAILURE() << cars[i]->gameObject().name() << " touches "
                                      << cars[k]->gameObject().name() << " at frame " << frame << " lanes "
                                      << cars[i]->lane() << "/" << cars[k]->lane();
                }
        }
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(offRoad, 0);
    double mean = speedSum / (30.0 * 3600);
    // The traffic flows at city speed, stopping at lights and behind each other, but never jams.
    EXPECT_GT(mean, 3.0) << "mean speed " << mean;
    int moved = 0;
    for (auto* c : cars) moved += (c->transform().position() - start[c]).Length() > 50;
    EXPECT_GE(moved, 25);
}

// Positions of every car after `frames` frames of a fresh city with traffic from `seed`.
std::vector<Vec3> PositionsAfter(uint32_t seed, int frames) {
    Trace trace;
    Log log{trace};
    Engine engine{{}, log, trace};
    auto physics = CreatePhysics(engine);
    CityLayout city = BuildCity(engine);
    AddTraffic(engine, city, 30, seed);
    test::StepFrames(engine, frames);
    std::vector<Vec3> at;
    for (TrafficCar* car : engine.FindComponents<TrafficCar>()) at.push_back(car->transform().position());
    return at;
}

TEST(CityTrafficRuns, TheSameSeedGivesTheSamePositions) {
    const int frames = 20 * 60;
    std::vector<Vec3> a = PositionsAfter(5, frames), b = PositionsAfter(5, frames),
                      other = PositionsAfter(6, frames);
    ASSERT_EQ(a.size(), 30u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
}

TEST_F(CityTraffic, TimeScaleZeroFreezesEveryCarAndLight) {
    Build(30, 3);
    Seconds(5);
    engine.SetTimeScale(0);
    auto cars = Cars();
    std::vector<Vec3> at;
    for (auto* c : cars) at.push_back(c->transform().position());
    std::vector<SignalState> lights;
    for (auto* l : engine.FindComponents<TrafficLight>()) lights.push_back(l->state());
    Seconds(30);
    for (size_t i = 0; i < cars.size(); ++i) EXPECT_EQ(cars[i]->transform().position(), at[i]) << i;
    std::vector<SignalState> after;
    for (auto* l : engine.FindComponents<TrafficLight>()) after.push_back(l->state());
    EXPECT_EQ(after, lights);
    engine.SetTimeScale(1);
    Seconds(1);
    int moved = 0;
    // One car moving is enough, as others may be held at a red light or in a queue.
    for (size_t i = 0; i < cars.size(); ++i) moved += !(cars[i]->transform().position() == at[i]);
    EXPECT_GT(moved, 0);
}

// Counts lamps by the emission keyword of their material; an unset lamp is skipped, while one that
// is set must carry a MeshRenderer.
int Glowing(const TrafficLight& light) {
    int n = 0;
    for (const ObjectRef& lamp : {light.red, light.amber, light.green})
        if (lamp && lamp->GetComponent<MeshRenderer>()->sharedMaterial()->IsKeywordEnabled("_EMISSION")) ++n;
    return n;
}

// Every signal head lights exactly one lamp, the one of its signal now; at a junction the heads of one phase
// agree and two phases never both let traffic go; every approach into a signalled junction has a head facing
// it; and over a minute every phase gets its green.
TEST_F(CityTraffic, LightsCycleAndEveryApproachSeesOne) {
    TrafficManager& traffic = Build(0, 2);
    auto lights = engine.FindComponents<TrafficLight>();
    ASSERT_GT(lights.size(), city.trafficLights.size());
    std::map<std::pair<int, int>, bool> wentGreen;
    for (int frame = 0; frame < 60 * 60; frame += 30) {
        Frames(30);
        for (auto* l : lights) {
            ASSERT_EQ(Glowing(*l), 1) << l->gameObject().name() << " at junction " << l->junction;
            ASSERT_EQ(l->state(), traffic.Signal(l->junction, l->phase))
                << l->gameObject().name() << " shows an old signal";
            wentGreen[{l->junction, l->phase}] |= l->state() == SignalState::Green;
            for (auto* o : lights)
                if (o->junction == l->junction && o->phase != l->phase) {
                    EXPECT_TRUE(l->state() == SignalState::Red || o->state() == SignalState::Red);
                }
        }
    }
    for (auto& [key, green] : wentGreen)
        EXPECT_TRUE(green) << "junction " << key.first << " phase " << key.second;
    TrafficGraph graph = TrafficGraphOf(city.roads);
    for (const TrafficLaneDef& lane : graph.lanes) {
        if (lane.toJunction < 0 || !graph.junctions[size_t(lane.toJunction)].signalled) continue;
        Vec3 travel = (lane.end - lane.start).Normalized();
        bool faced = false;
        for (auto* l : lights)
            faced |= l->junction == lane.toJunction && Dot(l->transform().forward(), travel) < -0.7f &&
                     l->phase == traffic.PhaseOf(lane.toJunction, travel);
        EXPECT_TRUE(faced) << "no signal for the approach into junction " << lane.toJunction;
    }
}

// The city's lanes: every lane leads on into another, cars turn round only at a dead end, and the stop
// lines of different roads at a junction keep a waiting car clear of the other roads' queues.
TEST(CityTrafficGraph, EveryLaneLeadsOnAndWaitingCarsStayClear) {
    RoadNetwork roads = MakeRoadNetwork();
    TrafficGraph graph = TrafficGraphOf(roads);
    TrafficNetwork net;
    std::string error;
    ASSERT_TRUE(BuildTrafficNetwork(graph, &net, &error)) << error;
    for (size_t l = 0; l < graph.lanes.size(); ++l) {
        EXPECT_FALSE(net.movementsFrom[l].empty()) << "lane " << l << " leads nowhere";
        EXPECT_TRUE(roads.OnRoad(graph.lanes[l].start) && roads.OnRoad(graph.lanes[l].end)) << "lane " << l;
    }
    for (const TrafficMovement& m : net.movements) {
        const TrafficLaneDef &a = graph.lanes[size_t(m.fromLane)], &b = graph.lanes[size_t(m.toLane)];
        bool uTurn = Dot((a.end - a.start).Normalized(), (b.end - b.start).Normalized()) < -0.9f;
        if (uTurn) {
            EXPECT_EQ(roads.Neighbours(m.junction).size(), 1u) << "a U-turn at junction " << m.junction;
        }
    }
    for (size_t i = 0; i < graph.lanes.size(); ++i)
        for (size_t k = 0; k < graph.lanes.size(); ++k) {
            const TrafficLaneDef &a = graph.lanes[i], &b = graph.lanes[k];
            if (a.toJunction < 0 || a.toJunction != b.toJunction ||
                roads.lanes[i].edge == roads.lanes[k].edge)
                continue;
            Vec3 d = a.end - b.end;
            EXPECT_GT(std::hypot(d.x, d.z), 3.6f) << "stop lines of lanes " << i << " and " << k;
        }
}

struct CountCase {
    int asked;
    int cars;
    const char* message;
};

// A car count from outside that cannot be met gives one clear line and a count that can.
TEST_F(CityTraffic, ACarCountOutOfRangeIsMetAsFarAsItCanBe) {
    const CountCase cases[] = {{0, 0, "trafficCars is 0"},
                               {-3, 0, "trafficCars -3 is negative"},
                               {10000, TrafficManager::kMaxCars, "trafficCars 10000 is more than 200"}};
    city = BuildCity(engine);
    for (const CountCase& c : cases) {
        TrafficManager& m = AddTraffic(engine, city, c.asked, 1);
        Frames(1);
        EXPECT_EQ(m.carCount(), c.cars) << c.asked;
        EXPECT_TRUE(Logged(c.message)) << c.message;
        engine.Destroy(m.gameObject());
        Frames(1);
    }
}

// The settings file's "trafficCars" sets the manager's field of that name as the gameplay scene is
// built, and the service key reads the same.
TEST(CityTrafficSettings, TheSettingsCountReachesTheManager) {
    Trace trace;
    Log log{trace};
    Engine engine{{}, log, trace};
    auto physics = CreatePhysics(engine);
    Settings settings;
    std::string error;
    ASSERT_TRUE(settings.Set("trafficCars", 12, &error)) << error;
    engine.SetComponentConfigurer([&](Component& c) { settings.ApplyTo(c); });
    engine.AddScene("City", [](Engine& e) {
        AddTraffic(e, BuildCity(e), TrafficManager::kDefaultCars, kCityTrafficSeed);
    });
    engine.Boot(0);
    engine.Step(1.0 / 60);
    TrafficManager* m = engine.FindComponent<TrafficManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->trafficCars, 12);
    EXPECT_EQ(m->carCount(), 12);
    EXPECT_EQ(settings.GetInt("trafficCars"), m->trafficCars);
}

// The van put down at each level's start finds its lane clear for 30 m ahead, even with a car standing
// 15 m in front of that place: the cars in its way give way by going elsewhere, the others drive on.
TEST_F(CityTraffic, AVanPutAtAStartFindsItsLaneClearAhead) {
    struct Start {
        Vec3 at;
        float heading;
    };
    const Start starts[] = {{{460, 1.2f, 575}, 90},     {{730, 1.2f, 330}, 270},
                            {{585, 1.2f, 505}, 180},    {{584.7f, 1.2f, 478.56f}, 0},
                            {{59, 1.2f, 236}, 90},      {{653, 1.2f, 622.1f}, -41},
                            {{326, 1.2f, 571.5f}, 180}, {{762.3f, 1.2f, 387.11f}, 0}};
    PoliceVan van = BuildPoliceVan(engine, {0, 1.2f, -300}, 0);
    TrafficManager& traffic = Build(60, 3);
    const TrafficGraph graph = TrafficGraphOf(city.roads);
    Seconds(5);
    int placed = 0, index = 100;
    for (const Start& start : starts) {
        const Vec3 forward{std::sin(start.heading * 3.14159265f / 180), 0,
                           std::cos(start.heading * 3.14159265f / 180)};
        const Vec3 blocker = start.at + forward * 15;
        for (size_t l = 0; l < graph.lanes.size(); ++l) {
            const Vec3 d = (graph.lanes[l].end - graph.lanes[l].start).Normalized();
            const float along = Dot(blocker - graph.lanes[l].start, d);
            const float across = Dot(blocker - graph.lanes[l].start, Vec3{d.z, 0, -d.x});
            if (Dot(d, forward) < 0.99f || std::fabs(across) > 0.5f || along < 5 ||
                along > (graph.lanes[l].end - graph.lanes[l].start).Length())
                continue;
            GameObject& car = BuildTrafficCar(engine, index++);
            if (traffic.PlaceCar(*car.GetComponent<TrafficCar>(), int(l), along + 2.2f))
                ++placed;
            else
                engine.Destroy(car);
        }
        van.body->Teleport(start.at, Quat::FromEuler({0, start.heading, 0}));
        Frames(2);
        const Vec3 right{forward.z, 0, -forward.x};
        for (TrafficCar* car : Cars()) {
            const Vec3 rel = car->transform().position() - van.van->transform().position();
            const float along = Dot(rel, forward), across = Dot(rel, right);
            EXPECT_FALSE(along > -4 && along < 32 && std::fabs(across) < 2.3f)
                << "start " << start.at.x << "," << start.at.z << ": " << car->gameObject().name() << " "
                << along << " m ahead, " << across << " m across";
        }
        Seconds(3);
    }
    EXPECT_GE(placed, 4);  // most starts had a car put in their way
    EXPECT_EQ(traffic.carCount(), 60 + placed);
}

}  // namespace
}  // namespace kr::testing
