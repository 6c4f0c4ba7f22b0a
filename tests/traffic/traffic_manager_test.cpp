#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "traffic/traffic_fixture.h"
#include "traffic/traffic_sim.h"

namespace kr::testing {
namespace {

class RedLight : public TrafficTest {
protected:
    // Steps until the approach of `lane` has just turned red after its amber: a full red phase is ahead.
    void UntilFreshRed(int lane) {
        ASSERT_TRUE(StepUntil([&] { return LightOf(lane) == SignalState::Amber; }, 120));
        ASSERT_TRUE(StepUntil([&] { return LightOf(lane) == SignalState::Red; }, 10));
    }
};

TEST_F(RedLight, CarStopsBeforeItsStopLineAndGoesAtGreen) {
    UntilFreshRed(0);
    TrafficCar& car = Car(0, 36);  // 40 m short of the line, at rest
    float furthest = -1e9f;
    bool waited = false;
    while (LightOf(0) == SignalState::Red) {
        Frames(1);
        furthest = std::max(furthest, PastEnd(car, 0));
        waited = waited || (car.speed() < 0.01f && PastEnd(car, 0) > -3);
    }
    EXPECT_TRUE(waited) << "it should wait right at the line, not " << -PastEnd(car, 0) << " m short";
    EXPECT_LE(furthest, 0) << "it crossed the line at red";
    EXPECT_TRUE(StepUntil([&] { return car.lane() != 0; }, 8)) << "it should cross at green";
}

TEST_F(RedLight, CarStopsBehindAStoppedCarWithoutTouchingIt) {
    UntilFreshRed(0);
    TrafficCar& first = Car(0, 50, "First");
    TrafficCar& second = Car(0, 20, "Second");
    bool touched = false;
    auto step = [&] {
        Frames(1);
        touched = touched || Overlap(BoxOf(first), BoxOf(second));
    };
    for (int i = 0; i < 16 * 60; ++i) step();
    ASSERT_EQ(LightOf(0), SignalState::Red) << "the queue should have formed within the red phase";
    float gap = (first.transform().position().z - first.length / 2) -
                (second.transform().position().z + second.length / 2);
    EXPECT_EQ(second.speed(), 0.0f);
    EXPECT_GE(gap, 0.5f);
    EXPECT_LE(gap, 3.5f) << "it should close up to the car ahead";
    // Both go at green, the second keeping its distance.
    while (LightOf(0) == SignalState::Red) step();
    for (int i = 0; i < 8 * 60; ++i) step();
    EXPECT_FALSE(touched);
    EXPECT_NE(second.lane(), 0);
}

// A car stands where the traffic has it, whatever moves its object or the object above it: a parent
// shifted or turned while the car drives, the car pushed aside while it waits at the line, the parent
// shifted again while it waits.
TEST_F(RedLight, ACarStaysOnItsLaneWhenItsObjectOrItsParentIsMoved) {
    UntilFreshRed(0);
    GameObject& street = engine.CreateObject("Street");
    street.transform().SetPosition({5, 0, -3});
    TrafficCar& car = Car(0, 36);
    car.gameObject().SetParent(&street);
    auto onLane = [&](const char* when) {
        const Vec3 at = car.transform().position(), forward = car.transform().forward();
        EXPECT_NEAR(at.x, 2, 1e-3f) << when;  // lane 0 runs north 2 m east of the centre-line
        EXPECT_NEAR(forward.z, 1, 1e-3f) << when;
    };
    Frames(1);
    onLane("under a parent it was given");
    Frames(30);
    street.transform().SetRotation(Quat::FromEuler({0, 30, 0}));
    Frames(1);
    onLane("after the parent turned");
    ASSERT_TRUE(StepUntil([&] { return car.speed() == 0 && PastEnd(car, 0) > -3; }, 20))
        << "it should wait at the line";
    const Vec3 waiting = car.transform().position();
    car.transform().SetPosition(waiting + Vec3{3, 0, 1});
    Frames(1);
    EXPECT_LT((car.transform().position() - waiting).Length(), 1e-3f) << "pushed aside while waiting";
    street.transform().SetPosition({-7, 0, 4});
    Frames(1);
    EXPECT_LT((car.transform().position() - waiting).Length(), 1e-3f) << "its parent shifted while it waits";
    EXPECT_EQ(LightOf(0), SignalState::Red);
}

// Under a parent scaled on any axis, or on none, each car of a driving queue stands on its lane: the
// local position written undoes exactly the scale there is.
TEST_F(RedLight, CarsStayOnTheirLaneUnderAScaledParent) {
    const Vec3 scales[] = {{1, 1, 1}, {1, 1, 2}, {0.5f, 1, 1}, {1, 3, 1}, {2, 2, 2}};
    std::vector<TrafficCar*> cars;
    for (size_t i = 0; i < std::size(scales); ++i) {
        GameObject& street = engine.CreateObject("Street" + std::to_string(i));
        street.transform().SetPosition({1, 0, -2});
        street.transform().SetLocalScale(scales[i]);
        TrafficCar& car = Car(0, 10 + 12 * float(i), "Car" + std::to_string(i));
        car.gameObject().SetParent(&street);
        cars.push_back(&car);
    }
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        for (size_t i = 0; i < cars.size(); ++i) {
            const Vec3 at = cars[i]->transform().position();
            ASSERT_NEAR(at.x, 2, 1e-3f)
                << "scale " << scales[i].x << " " << scales[i].y << " " << scales[i].z;
            ASSERT_NEAR(at.y, 0, 1e-3f)
                << "scale " << scales[i].x << " " << scales[i].y << " " << scales[i].z;
        }
    }
    EXPECT_GT(cars.back()->speed(), 0) << "the queue should drive";
}

struct Blocker {
    const char* name;
    bool kinematic;
};

class StopsFor : public TrafficTest, public ::testing::WithParamInterface<Blocker> {};

// The van stands in the lane 40 m from the crossing: the car stops short of it, a few metres back to
// leave room to pull out, and drives on once it has gone. The van counts even while held kinematic; any other
// body counts while physics moves it.
TEST_P(StopsFor, ABodyParkedInItsLane) {
    Ground();
    GameObject& van = engine.CreateObject(GetParam().name);
    van.transform().SetLocalPosition({2, 1, -40});
    RigidbodyDef body;
    body.mass = 2400;
    body.isKinematic = GetParam().kinematic;
    van.AddComponent<Rigidbody>(body);
    ColliderDef box;
    box.size = {2.1f, 1.7f, 5.2f};
    van.AddComponent<Collider>(box);
    TrafficCar& car = Car(0, 10);
    Seconds(15);
    const float vanRear = -40 - 2.6f;
    const float front = car.transform().position().z + car.length / 2;
    EXPECT_EQ(car.speed(), 0.0f);
    EXPECT_LE(front, vanRear - 0.5f);
    EXPECT_GE(front, vanRear - 4 - TrafficDriving{}.standOff) << "it should drive up to the van";
    van.GetComponent<Rigidbody>()->Teleport({40, 1, -40}, Quat::Identity());
    Seconds(4);
    EXPECT_GT(car.speed(), 1) << "it should drive on once the way is clear";
}

INSTANTIATE_TEST_SUITE_P(Traffic, StopsFor,
                         ::testing::Values(Blocker{"Police_Van", true}, Blocker{"Police_Van", false},
                                           Blocker{"Crate", false}),
                         [](const auto& info) {
                             return std::string(info.param.name) + (info.param.kinematic ? "Held" : "Free");
                         });

class Unsignalled : public TrafficTest {
protected:
    Unsignalled() : TrafficTest(false) {}
};

// Four cars reach a crossing with no lights at once: they take turns, none enters while another is
// crossing its way, and all get through.
TEST_F(Unsignalled, CarsYieldAtTheJunctionAndAllGetThrough) {
    std::vector<TrafficCar*> cars;
    for (int arm = 0; arm < 4; ++arm) cars.push_back(&Car(2 * arm, 56, "Car" + std::to_string(arm)));
    std::vector<bool> through(4, false);
    int touches = 0;
    for (int frame = 0; frame < 40 * 60; ++frame) {
        Frames(1);
        for (size_t i = 0; i < 4; ++i) {
            through[i] = through[i] || (cars[i]->lane() >= 0 && cars[i]->lane() % 2 == 1);
            for (size_t k = i + 1; k < 4; ++k) touches += Overlap(BoxOf(*cars[i]), BoxOf(*cars[k]));
        }
    }
    EXPECT_EQ(touches, 0);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(through[i]) << "car " << i << " never got through";
}

// Dead ends turn cars round: a car keeps driving for minutes on the crossing.
TEST_F(Unsignalled, ACarTurnsRoundAtADeadEndAndKeepsDriving) {
    TrafficCar& car = Car(1, 60);  // heading out to the southern dead end
    EXPECT_TRUE(StepUntil([&] { return car.lane() == 0; }, 30)) << "it should come back in from the south";
    EXPECT_TRUE(StepUntil([&] { return car.lane() % 2 == 1; }, 30)) << "and drive out along another arm";
}

// A destroyed car leaves the traffic, at once or after driving a while with other objects going in
// between; the others drive on.
TEST_F(TrafficTest, ADestroyedCarLeavesTheTraffic) {
    TrafficCar& gone = Car(0, 30);
    TrafficCar& later = Car(4, 30);
    TrafficCar& stays = Car(2, 30);
    engine.Destroy(gone.gameObject());
    Seconds(2);
    EXPECT_EQ(traffic.carCount(), 2);
    engine.Destroy(engine.CreateObject("Litter"));
    Seconds(1);
    EXPECT_EQ(traffic.carCount(), 2) << "another object went";
    engine.Destroy(later.gameObject());
    Seconds(1);
    EXPECT_EQ(traffic.carCount(), 1);
    EXPECT_GT(stays.speed(), 0);
}

struct BadGraph {
    const char* what;
    TrafficGraph graph;
    const char* message;
};

TrafficGraph WithLane(TrafficLaneDef lane) {
    TrafficGraph g = Crossing();
    g.lanes.push_back(lane);
    return g;
}

TEST_F(TrafficTest, ABadGraphIsRefusedWithOneLineAndTheOldOneKept) {
    const BadGraph cases[] = {
        {"empty", TrafficGraph{}, "no lanes"},
        {"short lane", WithLane({{0, 0, 0}, {0, 0, 3}, -1, -1, 0}), "shorter than 8 m"},
        {"unknown junction", WithLane({{0, 0, 0}, {0, 0, 30}, 9, -1, 0}), "junction that does not exist"},
        {"negative rank", WithLane({{0, 0, 0}, {0, 0, 30}, -1, -1, -1}), "negative rank"},
    };
    for (const BadGraph& c : cases) {
        EXPECT_FALSE(traffic.SetGraph(c.graph)) << c.what;
        EXPECT_TRUE(Logged(c.message)) << c.what;
        EXPECT_EQ(traffic.laneCount(), 8) << c.what;
    }
}

TEST_F(TrafficTest, ACarPlacedWhereItCannotBeIsRefused) {
    Car(0, 30);
    struct Case {
        int lane;
        float distance;
        const char* message;
    };
    const Case cases[] = {{-1, 10, "lane -1 does not exist"},
                          {99, 10, "lane 99 does not exist"},
                          {0, 500, "is off lane 0"},
                          {0, 32, "another car is already there"}};
    GameObject& o = engine.CreateObject("Extra");
    TrafficCar& extra = o.AddComponent<TrafficCar>();
    for (const Case& c : cases) {
        EXPECT_FALSE(traffic.PlaceCar(extra, c.lane, c.distance)) << c.message;
        EXPECT_TRUE(Logged(c.message)) << c.message;
    }
    EXPECT_EQ(traffic.carCount(), 1);
}

// Tuning from a settings file that makes no sense is taken back into range, one line each.
TEST_F(TrafficTest, OutOfRangeTuningIsTakenIntoRange) {
    GameObject& o = engine.CreateObject("Traffic2");
    TrafficManager& m = o.AddComponent<TrafficManager>();
    m.trafficCars = 0;
    m.cruiseSpeed = -5;
    m.greenTime = 0;
    m.amberTime = 1e6f;
    m.allRedTime = std::nanf("");
    Frames(1);
    EXPECT_EQ(m.cruiseSpeed, 1);
    EXPECT_EQ(m.greenTime, 1);
    EXPECT_EQ(m.amberTime, 10);
    EXPECT_EQ(m.allRedTime, 0);
    for (const char* field : {"cruiseSpeed -5", "greenTime 0", "amberTime 1000000", "allRedTime nan"})
        EXPECT_TRUE(Logged(field)) << field;
}

}  // namespace
}  // namespace kr::testing
