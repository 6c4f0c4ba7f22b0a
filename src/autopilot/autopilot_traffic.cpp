#include "autopilot/autopilot_traffic.h"

#include <algorithm>
#include <cmath>

#include "navigation/ground.h"
#include "platform/traffic.h"

namespace kr {
namespace {

// A car this close to the drive line (metres, centre to line) is in the van's lane: half the van, half
// a car and a little room; the next lane's cars pass 4 m away.
constexpr float kSameLane = 2.6f;
constexpr float kLookAheadCars = 45;
constexpr float kVanHalfLength = 2.6f;
constexpr float kGapToCar = 2.5f;
// The van's nose: where a car holds it even after patience ran out.
constexpr float kNoseHalfWidth = 1.8f;
constexpr float kNoseReach = 7;
constexpr float kCrawl = 1.5f;
// The van stops this far along the line before a junction's corner point: the junction's half, the
// crossing and half the van.
constexpr float kStopBeforeCorner = 15;
constexpr float kLightReach = 25;  // a signal head stands this close to its junction's node
constexpr float kAmberBraking = 3.5f;
constexpr float kAtTheLine = 0.5f;  // metres from the stop line that count as there
constexpr float kNoLimit = 1e9f;
// A car's length when it does not say, and how far beyond the look-ahead one can still reach into it.
constexpr float kCarReach = 4.4f;

}  // namespace

void TrafficAwareness::Reset() {
    waiting_ = crawling_ = false;
    waitedSeconds_ = 0;
    manager_ = {};
    junctionOfNode_.clear();
}

float TrafficAwareness::SpeedCap(const Engine& engine, const RoutePath& path, const VanState& van,
                                 float wanted, float dt) {
    float cars = CarsCap(engine, path, van);
    float lights = LightsCap(engine, path, van);
    float cap = std::min({wanted, cars, lights});
    waiting_ = cap < wanted - 0.5f && cap < 1;
    bool heldByCar = cars < 1 && cars <= lights;
    waitedSeconds_ = heldByCar && std::fabs(van.speed) < 0.5f ? waitedSeconds_ + dt : 0;
    if (waitedSeconds_ > kPatienceSeconds) crawling_ = true;
    // Crawling lasts until no car stands in the lane ahead: the crawl itself lifts the cap above a stop.
    if (cars > kCrawl) crawling_ = false;
    return cap;
}

float TrafficAwareness::CarsCap(const Engine& engine, const RoutePath& path, const VanState& van) const {
    float cap = kNoLimit;
    for (GameObject* car : engine.FindAllByTag("TrafficCar")) cap = std::min(cap, CapBehind(*car, path, van));
    return cap;
}

// How fast the van may go with `car` ahead on its line: slow enough to stop short of it, or to follow
// it at its own speed; no limit when the car is not on the van's line ahead.
float TrafficAwareness::CapBehind(const GameObject& car, const RoutePath& path, const VanState& van) const {
    const Vec3 at = car.transform().position(), rel = at - van.position;
    const float from = path.progress();
    if (ground::Flat(rel).Length() > kLookAheadCars + kCarReach) return kNoLimit;
    float s = 0, off = 0;
    if (!path.Nearest(at, from, from + kLookAheadCars, &s, &off) || off > kSameLane || s <= from)
        return kNoLimit;
    const auto* traffic = car.GetComponent<TrafficCar>();
    const float halfLength = traffic ? traffic->length / 2 : kCarReach / 2;
    const float x = Dot(rel, van.right), z = Dot(rel, van.forward);
    const bool atNose = std::fabs(x) < kNoseHalfWidth && z > 0 && z < kNoseReach + halfLength;
    if (crawling_ && !atNose) return kCrawl;
    const float gap = s - from - kVanHalfLength - halfLength - kGapToCar;
    if (gap <= 0) return 0;
    const float along = Dot(car.transform().forward(), van.forward);
    const float carSpeed = traffic ? std::max(0.0f, traffic->speed() * along) : 0;
    return std::sqrt(carSpeed * carSpeed + 2 * kBraking * gap);
}

void TrafficAwareness::MapLights(const Engine& engine) {
    const RoadNetwork& roads = roads_;
    junctionOfNode_.clear();
    for (TrafficLight* light : engine.FindComponents<TrafficLight>()) {
        Vec3 at = light->transform().position();
        int node = roads.NearestNode(at);
        if (node >= 0 && ground::Distance(roads.nodes[size_t(node)].position, at) < kLightReach)
            junctionOfNode_[node] = light->junction;
    }
}

const TrafficManager* TrafficAwareness::Manager(const Engine& engine) {
    if (const TrafficManager* kept = manager_.get()) return kept;
    manager_ = engine.FindComponent<TrafficManager>();
    if (manager_) MapLights(engine);
    return manager_.get();
}

float TrafficAwareness::LightsCap(const Engine& engine, const RoutePath& path, const VanState& van) {
    const TrafficManager* manager = Manager(engine);
    if (!manager) return kNoLimit;
    for (const JunctionPass& pass : path.line().junctions) {
        float stopAt = path.DistanceOf(pass.point) - kStopBeforeCorner;
        float toStop = stopAt - path.progress();
        if (toStop < 0) continue;  // past the stop line: clear the junction
        auto it = junctionOfNode_.find(pass.node);
        if (it == junctionOfNode_.end()) return kNoLimit;  // no lights there
        SignalState signal = manager->Signal(it->second, manager->PhaseOf(it->second, pass.approach));
        bool stop = signal == SignalState::Red ||
                    (signal == SignalState::Amber && van.speed * van.speed < 2 * kAmberBraking * toStop);
        if (!stop) return kNoLimit;
        return toStop < kAtTheLine ? 0 : std::sqrt(2 * kBraking * toStop);
    }
    return kNoLimit;
}

}  // namespace kr
