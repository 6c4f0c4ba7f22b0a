/*
 * Drives thirty cars through the built city for a simulated minute and checks that they stay
 * apart, stay on the roads and keep flowing. Build must come first: it creates the city and the
 * manager and steps one frame, after which Cars() has something to find. Faults are tallied over
 * the run and judged at the end, together with mean speed and distance covered.
 */
#include <gtest/gtest.h>

#include <map>

#include "../engine/physics_fixture.h"
#include "platform/render.h"
#include "scenes/city.h"
#include "scenes/traffic_builder.h"
#include "traffic_fixture.h"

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
            // Each pair is tested once, from i + 1 on, so thirty cars give 435 tests a frame.
            for (size_t k = i + 1; k < cars.size(); ++k)
                if (Overlap(BoxOf(*cars[i]), BoxOf(*cars[k]))) {
                    if (overlaps++ < 5)
                        ADD_FAILURE() << cars[i]->gameObject().name() << " touches " << cars[k]->gameObject().name()
                                      << " at frame " << frame << " lanes " << cars[i]->lane() << "/" << cars[k]->lane();
                }
        }
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(offRoad, 0);
    // Thirty cars times 3600 frames is the number of speed samples added up.
    double mean = speedSum / (30.0 * 3600);
    // The traffic flows at city speed, stopping at lights and behind each other, but never jams.
    EXPECT_GT(mean, 3.0) << "mean speed " << mean;
    int moved = 0;
    // The comparison adds 0 or 1 per car.
    for (auto* c : cars) moved += (c->transform().position() - start[c]).Length() > 50;
    EXPECT_GE(moved, 25);
}

}  // namespace
}  // namespace kr::testing
