#pragma once
// Traffic tests: a crossing of two roads to drive on, cars placed by hand, and car footprints as
// oriented rectangles with an overlap test.
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics_fixture.h"
#include "platform/traffic.h"

namespace kr::testing {

// Two 200 m roads crossing at the origin, one lane each way 2 m right of the centre-line, stop lines 12 m
// from the crossing; the four far ends are dead ends. Arms in order south, east, north, west: lane 2a
// runs in towards the crossing, lane 2a + 1 out of it (lane 0 drives north from the south end).
inline TrafficGraph Crossing(bool signalled = true) {
    TrafficGraph g;
    g.junctions = {{{0, 0, 0}, signalled}, {{0, 0, -100}}, {{100, 0, 0}}, {{0, 0, 100}}, {{-100, 0, 0}}};
    for (int arm = 1; arm <= 4; ++arm) {
        Vec3 outer = g.junctions[size_t(arm)].center;
        Vec3 in = (Vec3{} - outer).Normalized();
        Vec3 right{in.z, 0, -in.x};
        g.lanes.push_back({outer + in * 12 + right * 2, in * -12 + right * 2, arm, 0, 0});
        g.lanes.push_back({in * -12 - right * 2, outer + in * 12 - right * 2, 0, arm, 0});
    }
    return g;
}

struct CarBox {
    Vec3 center, forward;
    float halfLength = 0, halfWidth = 0;
};

inline CarBox BoxOf(const TrafficCar& car) {
    Vec3 f = car.transform().forward();
    f = Vec3{f.x, 0, f.z}.Normalized();
    return {car.transform().position(), f, car.length / 2, car.width / 2};
}

// Separating axes of two rectangles on the ground.
inline bool Overlap(const CarBox& a, const CarBox& b) {
    auto corners = [](const CarBox& r) {
        Vec3 right{r.forward.z, 0, -r.forward.x};
        std::vector<Vec3> out;
        for (float i : {-1.0f, 1.0f})
            for (float k : {-1.0f, 1.0f})
                out.push_back(r.center + r.forward * (i * r.halfLength) + right * (k * r.halfWidth));
        return out;
    };
    auto ca = corners(a), cb = corners(b);
    for (Vec3 axis :
         {a.forward, Vec3{a.forward.z, 0, -a.forward.x}, b.forward, Vec3{b.forward.z, 0, -b.forward.x}}) {
        float minA = 1e9f, maxA = -1e9f, minB = 1e9f, maxB = -1e9f;
        for (Vec3 p : ca) minA = std::fmin(minA, Dot(p, axis)), maxA = std::fmax(maxA, Dot(p, axis));
        for (Vec3 p : cb) minB = std::fmin(minB, Dot(p, axis)), maxB = std::fmax(maxB, Dot(p, axis));
        if (maxA < minB || maxB < minA) return false;
    }
    return true;
}

class TrafficTest : public PhysicsTest {
protected:
    explicit TrafficTest(bool signalled = true) {
        traffic.trafficCars = 0;
        EXPECT_TRUE(traffic.SetGraph(Crossing(signalled)));
        Frames(1);  // its first frame: tuning and seed taken
    }
    TrafficCar& Car(int lane, float distance, const std::string& name = "Car") {
        GameObject& o = engine.CreateObject(name);
        o.SetTag("TrafficCar");
        auto& car = o.AddComponent<TrafficCar>();
        RigidbodyDef body;
        body.isKinematic = true;
        o.AddComponent<Rigidbody>(body);
        ColliderDef box;
        box.size = {car.width, 1.2f, car.length};
        box.center = {0, 0.9f, 0};
        o.AddComponent<Collider>(box);
        EXPECT_TRUE(traffic.PlaceCar(car, lane, distance));
        return car;
    }
    // The light of lane 2a's approach (lanes run straight in, so its direction names the approach).
    SignalState LightOf(int lane) const {
        TrafficLaneDef l = Crossing().lanes[size_t(lane)];
        return traffic.Signal(0, traffic.PhaseOf(0, l.end - l.start));
    }
    // Metres the car's front bumper is past the end of `lane` (negative: short of it).
    static float PastEnd(const TrafficCar& car, int lane) {
        TrafficLaneDef l = Crossing().lanes[size_t(lane)];
        Vec3 front = car.transform().position() + car.transform().forward() * (car.length / 2);
        return Dot(front - l.end, (l.end - l.start).Normalized());
    }
    template <class Done>
    bool StepUntil(Done done, double seconds) {
        return test::StepUntil(engine, done, seconds);
    }
    bool Logged(const std::string& part) const {
        for (auto& l : trace.lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }

    TrafficManager& traffic = engine.CreateObject("Traffic").AddComponent<TrafficManager>();
};

}  // namespace kr::testing
