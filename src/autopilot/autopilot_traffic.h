#pragma once
// What the traffic allows the autopilot: how fast it may go so that it stays behind the cars ahead on
// its drive line ("TrafficCar") and stops short of a junction whose light is red, or amber with room
// to stop. A car that stands in the van's way for long (it may be waiting for the van itself) is
// passed at a crawl unless it is right in front of the van's nose; one that stays there longer still
// gets room: the van backs off.
#include <map>

#include "autopilot/autopilot_path.h"
#include "autopilot/autopilot_steering.h"
#include "platform/engine.h"
#include "platform/traffic.h"

namespace kr {

class TrafficAwareness {
public:
    // `roads` (the network the drive lines run on) must outlive this.
    explicit TrafficAwareness(const RoadNetwork& roads) : roads_(roads) {}

    // Metres per second²: how hard the van may brake for traffic.
    static constexpr float kBraking = 4;
    static constexpr float kPatienceSeconds = 5;
    // Held this long by a car at its nose, the van backs off: that car may be waiting for the van.
    static constexpr float kDeadlockSeconds = 8;

    // The speed cap (metres per second) for this frame of `dt` seconds; `cap` no higher than `wanted`.
    float SpeedCap(const Engine& engine, const RoutePath& path, const VanState& van, float wanted, float dt);
    // The last cap came from a car or a light: the van is waiting, not stuck.
    bool waiting() const { return waiting_; }
    // A car at the van's nose has held it for kDeadlockSeconds: the van should make room.
    bool deadlocked() const { return waitedSeconds_ > kDeadlockSeconds; }
    // The van made room: patience starts over.
    void MadeRoom() { waitedSeconds_ = 0, crawling_ = false; }
    // Forgets what it learnt of a scene (its lights), for a new scene.
    void Reset();

private:
    float CarsCap(const Engine& engine, const RoutePath& path, const VanState& van) const;
    float CapBehind(const GameObject& car, const RoutePath& path, const VanState& van) const;
    float LightsCap(const Engine& engine, const RoutePath& path, const VanState& van);
    // The scene's traffic manager, kept by handle: a search through every component is made only when
    // the kept one is gone (a new scene), and then its lights are mapped anew. Null when there is none.
    const TrafficManager* Manager(const Engine& engine);
    void MapLights(const Engine& engine);

    const RoadNetwork& roads_;
    bool waiting_ = false;
    bool crawling_ = false;  // patience ran out: only a car at the van's nose holds it
    float waitedSeconds_ = 0;
    Ref<TrafficManager> manager_;        // the manager whose lights are mapped
    std::map<int, int> junctionOfNode_;  // road node → the traffic's junction with lights there
};

}  // namespace kr
