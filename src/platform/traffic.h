#pragma once
// Computer-driven traffic: cars that follow the lanes of a road network, choose a way at every junction,
// stop at red lights, behind other cars and in front of anything physics moves (the van), and the
// traffic lights that cycle at the junctions. The game itself only compares the tag "TrafficCar".
//
// The roads come in as a TrafficGraph, a lane graph of its own, so the traffic knows nothing of how a
// scene builds its streets. Cars are kinematic bodies: the manager moves them on the engine's fixed
// steps of game time, so at time scale 0 they stand still and headless runs repeat step for step.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine.h"

namespace kr {

// A place where lanes meet. Cars cross it along curves the traffic draws from lane end to lane start.
struct TrafficJunctionDef {
    Vec3 center;
    bool signalled = false;  // traffic lights cycle here; elsewhere cars only yield to each other
};

// One lane in its direction of travel, from the stop line where it leaves a junction to the stop line
// where it enters the next one.
struct TrafficLaneDef {
    Vec3 start, end;
    int fromJunction = -1, toJunction = -1;  // -1: the lane begins or ends with no junction
    int rank = 0;                            // 0 for the kerbside lane, counting towards the centre-line
};

struct TrafficGraph {
    std::vector<TrafficJunctionDef> junctions;
    std::vector<TrafficLaneDef> lanes;
};

enum class SignalState { Green, Amber, Red };

class TrafficSim;
class TrafficManager;
struct TrafficObstacle;

// Marks a car the traffic manager drives; its object carries a kinematic Rigidbody and a box Collider.
class TrafficCar : public Component {
    KR_COMPONENT(TrafficCar)
public:
    float length = 4.4f;  // metres, bumper to bumper: the gap to the car ahead is kept from these ends
    float width = 1.8f;   // metres

    // What the manager last did with it: metres per second, and the lane it is on (-1 inside a junction
    // or before it was placed).
    float speed() const { return speed_; }
    int lane() const { return lane_; }

private:
    friend class TrafficManager;
    float speed_ = 0;
    int lane_ = -1;
};

// The three lamps of one signal head facing one approach of a junction.
class TrafficLight : public Component {
    KR_COMPONENT(TrafficLight)
public:
    int junction = 0;
    int phase = 0;  // which approaches it shows: TrafficManager::PhaseOf
    ObjectRef red, amber, green;

    SignalState state() const { return state_; }
    // Lights the lamp of `state` (its material glows, "_EMISSION") and dims the other two. A missing
    // lamp, or one without a MeshRenderer, is skipped.
    void Show(SignalState state);

private:
    void RememberColours();
    SignalState state_ = SignalState::Red;
    bool shown_ = false;
    std::array<Color, 3> lit_{};
};

class TrafficManager : public Component {
    KR_COMPONENT(TrafficManager)
public:
    static constexpr int kDefaultCars = 30;
    static constexpr int kMaxCars = 200;

    // Settable by name (the settings file's "trafficCars" reaches this field).
    int trafficCars = kDefaultCars;  // cars spawned on the manager's first frame; 0 for none
    int trafficSeed = 1;             // the same seed gives the same traffic
    float cruiseSpeed = 10;          // metres per second on open road (36 km/h)
    float greenTime = 12;            // seconds of game time per approach pair
    float amberTime = 3;
    float allRedTime = 2;

    // Makes the object of car number `index`: a root object with a TrafficCar, a kinematic Rigidbody and
    // a box Collider. The manager places it and drives it.
    using CarFactory = std::function<GameObject&(Engine&, int index)>;

    TrafficManager();
    ~TrafficManager() override;

    // The roads. False, with one log line naming the fault, when the graph cannot be driven; the manager
    // then keeps what it had (nothing, the first time). A new graph lets go of the cars placed on the old
    // one: their objects stay where they stand.
    bool SetGraph(const TrafficGraph& graph);
    void SetCarFactory(CarFactory factory) { factory_ = std::move(factory); }
    // Puts a car on `lane` with its front bumper `distance` metres from the lane's start, at rest. False
    // (one log line) without a graph, for a lane that does not exist, a distance off the lane, or a place
    // another car already takes.
    bool PlaceCar(TrafficCar& car, int lane, float distance);
    // Lights shown by the manager as their approaches' signals change.
    void AddLight(TrafficLight& light);

    // The signal for approach `phase` of `junction`; Green where no lights stand (or out of range).
    SignalState Signal(int junction, int phase) const;
    // The phase of the approach whose traffic enters `junction` travelling most nearly along `direction`;
    // -1 when the junction has no lights.
    int PhaseOf(int junction, Vec3 direction) const;
    int laneCount() const;
    int carCount() const;
    // Horns so far: a car held up by the van (or any body in its lane) honks once after
    // TrafficDriving's patience; `lastHonk` is where the latest one stood.
    uint64_t honks() const;
    Vec3 lastHonk() const;

    // One step of `dt` seconds: lights, then cars. The engine's fixed step calls it.
    void Step(double dt);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    class Stepper;
    void SpawnCars();
    int CheckedCarCount();
    void ApplyTuning();
    void UpdateLights();
    void GatherObstacles();
    void GiveWayToAPlacedVan(const TrafficObstacle* van);
    // `cars` by the simulation's car index, null for one whose object went.
    void WritePoses(const std::vector<TrafficCar*>& cars);
    const std::vector<TrafficCar*>& DropLostCars();
    std::vector<TrafficCar*> LiveCars() const;

    // A car the traffic drives: its object, the component placed (which lives as long as the object),
    // and its pose as last written there.
    struct DrivenCar;

    std::unique_ptr<TrafficSim> sim_;
    std::unique_ptr<Stepper> stepper_;
    CarFactory factory_;
    std::vector<DrivenCar> cars_;  // by the simulation's car index
    std::vector<Ref<TrafficLight>> lights_;
    uint64_t lightsShownAt_ = ~uint64_t{0};  // the signals' count of changes the lamps show
    std::vector<ObjectRef> bodies_;          // non-kinematic bodies near which cars stop
    // Kept from step to step so a step allocates nothing: the cars still there, the bodies' footprints.
    std::vector<TrafficCar*> liveCars_;
    bool carsMayBeLost_ = true;  // a car was placed or an object went since `liveCars_` was listed
    std::vector<TrafficObstacle> obstacles_;
    size_t bodiesSeenAt_ = 0;  // the engine's object count when `bodies_` was gathered
    int stepsSinceGather_ = 0;
    bool vanSeen_ = false;
    Vec3 vanAt_;  // where the van stood at the last step
    // The parent frame whose turn the cars' rotations were last worked out under, and how many times
    // that turn changed: a car's rotation holds while the count is the one it was worked out at.
    Transform::ParentFrame turnFrame_;
    uint64_t turnFrames_ = 0;
};

}  // namespace kr
