// The traffic manager: the component that owns the simulation, steps it on the engine's fixed steps,
// moves the car objects to where the simulation has them and shows the lights.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/traffic.h"
#include "traffic/traffic_sim.h"

namespace kr {
namespace {

constexpr float kSpawnSpacing = 14;  // metres between places cars may start on
constexpr int kRegatherSteps = 120;  // bodies are looked for again every two seconds
constexpr const char* kVanName = "Police_Van";
// A van that moved further than this in one step was put down, not driven.
constexpr float kPlacedJump = 5;
// A van put down finds its lane clear this far ahead, and the cars moved out of its way go at least this
// far off, out of sight.
constexpr float kClearAheadOfPlacedVan = 40;
constexpr float kFarFromPlacedVan = 120;

std::string Prefix() { return "TrafficManager: "; }

// A body's footprint on the ground from its solid collider.
TrafficObstacle Footprint(const GameObject& object, const Rigidbody& body) {
    const Transform& t = object.transform();
    TrafficObstacle o;
    Vec3 forward = t.forward();
    forward.y = 0;
    if (forward.Length() < 0.1f) forward = {t.up().x, 0, t.up().z};  // on its nose or tail
    o.forward = forward.Length() > 1e-4f ? forward.Normalized() : Vec3{0, 0, 1};
    o.center = t.position();
    const Collider* c = object.GetComponent<Collider>();
    if (c && !c->isTrigger) {
        const Vec3 scale = t.lossyScale();
        o.center = t.position() + t.rotation().Rotate(Scale(c->center, scale));
        if (c->shape == ColliderShape::Box) {
            o.halfLength = std::fabs(c->size.z * scale.z) / 2;
            o.halfWidth = std::fabs(c->size.x * scale.x) / 2;
        } else {
            float r = c->radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
            o.halfLength =
                c->shape == ColliderShape::Capsule ? std::max(r, c->height * std::fabs(scale.y) / 2) : r;
            o.halfWidth = r;
        }
    }
    o.velocity = body.velocity();
    return o;
}

// Whether two parent frames turn a world rotation into the same local one (Transform::LocalRotationIn).
bool SameTurn(const Transform::ParentFrame& a, const Transform::ParentFrame& b) {
    return a.root == b.root && (a.root || SameBits(a.toLocal, b.toLocal));
}

}  // namespace

struct TrafficManager::DrivenCar {
    ObjectRef object;
    TrafficCar* car = nullptr;
    // The simulation's state the pose last written came from, and the transform's version after the
    // write: while both hold, the object already stands where the traffic has it.
    TrafficPoseKey written;
    uint64_t version = ~uint64_t{0};
    TrafficPoseHint hint;  // where on its paths the pose last written was found
    // The heading last written, the manager's count of parent turns it was written under, and the local
    // rotation they gave: a car driving straight on keeps its heading to the bit, and its turn with it.
    bool headed = false;
    Vec3 heading;
    uint64_t headingTurn = 0;
    Quat turn;

    TrafficCar* get() const { return object.get() ? car : nullptr; }
};

// Steps the manager on the engine's fixed steps; registered for the manager's whole life, so the
// engine's list of systems never changes while it is walked.
class TrafficManager::Stepper : public EngineSystem {
public:
    explicit Stepper(TrafficManager& manager) : manager_(manager) {}
    void OnFixedStep(Engine&, double dt) override {
        if (manager_.isActiveAndEnabled()) manager_.Step(dt);
    }
    // Told of every object that goes, before any handle to it stops resolving.
    void OnObjectDestroyed(GameObject&) override { manager_.carsMayBeLost_ = true; }

private:
    TrafficManager& manager_;
};

void TrafficManager::Describe(TypeBuilder<TrafficManager>& t) {
    t.Field("trafficCars", &TrafficManager::trafficCars)
        .Field("trafficSeed", &TrafficManager::trafficSeed)
        .Field("cruiseSpeed", &TrafficManager::cruiseSpeed)
        .Field("greenTime", &TrafficManager::greenTime)
        .Field("amberTime", &TrafficManager::amberTime)
        .Field("allRedTime", &TrafficManager::allRedTime);
}
KR_REGISTER(TrafficManager)

TrafficManager::TrafficManager() : sim_(std::make_unique<TrafficSim>()) {}
TrafficManager::~TrafficManager() = default;

bool TrafficManager::SetGraph(const TrafficGraph& graph) {
    std::string error;
    if (!sim_->SetGraph(graph, &error)) {
        engine().log().Error(Prefix() + "the road graph is refused: " + error);
        return false;
    }
    cars_.clear();
    carsMayBeLost_ = true;
    return true;
}

bool TrafficManager::PlaceCar(TrafficCar& car, int lane, float distance) {
    std::string error;
    int index = sim_->AddCar(lane, distance, car.length, car.width, &error);
    if (index < 0) {
        engine().log().Error(Prefix() + "cannot place " + car.gameObject().name() + ": " + error);
        return false;
    }
    DrivenCar driven;
    driven.object = &car.gameObject();
    driven.car = &car;
    cars_.push_back(driven);
    carsMayBeLost_ = true;
    WritePoses(LiveCars());
    return true;
}

void TrafficManager::AddLight(TrafficLight& light) {
    lights_.push_back(&light);
    // Shown straight away because UpdateLights skips a light whose state already matches, which
    // could leave its lamps unset.
    light.Show(Signal(light.junction, light.phase));
}

SignalState TrafficManager::Signal(int junction, int phase) const {
    return sim_->signals().State(junction, phase);
}

// Picks the lane into the junction whose heading is closest to the given direction of travel and
// returns that lane's phase. For direction {0, 0, 1}, a lane heading along +z scores 1 and beats
// one along +x, which scores 0. The result is -1 for a junction without signals or with no lane
// leading to it.
int TrafficManager::PhaseOf(int junction, Vec3 direction) const {
    const TrafficNetwork& net = sim_->network();
    if (!sim_->signals().Signalled(junction)) return -1;
    Vec3 want = Vec3{direction.x, 0, direction.z}.Normalized();
    int best = -1;
    // Lower than the dot product of two unit vectors can be, so the first matching lane is
    // accepted whatever its heading.
    float bestDot = -2;
    for (size_t l = 0; l < net.laneDefs.size(); ++l) {
        if (net.laneDefs[l].toJunction != junction) continue;
        float d = Dot((net.laneDefs[l].end - net.laneDefs[l].start).Normalized(), want);
        if (d > bestDot) bestDot = d, best = net.lanePhase[l];
    }
    return best;
}

uint64_t TrafficManager::honks() const { return sim_->honks(); }
Vec3 TrafficManager::lastHonk() const { return sim_->lastHonk(); }

int TrafficManager::laneCount() const { return int(sim_->network().lanes.size()); }
int TrafficManager::carCount() const { return sim_->carCount(); }

void TrafficManager::OnCreate() {
    stepper_ = std::make_unique<Stepper>(*this);
    engine().AddSystem(stepper_.get());
}

void TrafficManager::OnDestroy() {
    // The engine was given a plain pointer to the stepper, so it must let go of it before stepper_
    // is freed.
    if (stepper_) engine().RemoveSystem(stepper_.get());
}

void TrafficManager::OnStart() {
    // Tuning and seed go in before SpawnCars, so the spawned cars start under the checked values.
    // The lights follow at once instead of waiting for the first step.
    ApplyTuning();
    sim_->Seed(uint32_t(trafficSeed));
    SpawnCars();
    UpdateLights();
}

// Out-of-range tuning is taken back into range with one line each, so a bad settings value cannot stop
// or fling the traffic.
void TrafficManager::ApplyTuning() {
    auto keep = [&](float& value, float lo, float hi, const char* name) {
        if (value >= lo && value <= hi) return;
        float fixed = std::isfinite(value) ? std::clamp(value, lo, hi) : lo;
        engine().log().Error(Prefix() + name + " " + std::to_string(value) + " is outside " +
                             std::to_string(lo) + ".." + std::to_string(hi) + "; using " +
                             std::to_string(fixed));
        value = fixed;
    };
    keep(cruiseSpeed, 1, 20, "cruiseSpeed");
    keep(greenTime, 1, 120, "greenTime");
    keep(amberTime, 0.5f, 10, "amberTime");
    keep(allRedTime, 0, 10, "allRedTime");
    TrafficDriving driving = sim_->driving();
    driving.cruiseSpeed = cruiseSpeed;
    sim_->SetDriving(driving);
    sim_->SetSignalTiming({greenTime, amberTime, allRedTime});
}

int TrafficManager::CheckedCarCount() {
    if (trafficCars < 0) {
        engine().log().Error(Prefix() + "trafficCars " + std::to_string(trafficCars) +
                             " is negative; no cars drive");
        return 0;
    }
    if (trafficCars == 0) {
        engine().log().Info(Prefix() + "trafficCars is 0; the streets stay empty");
        return 0;
    }
    if (trafficCars > kMaxCars) {
        engine().log().Error(Prefix() + "trafficCars " + std::to_string(trafficCars) + " is more than " +
                             std::to_string(kMaxCars) + "; " + std::to_string(kMaxCars) + " cars drive");
        return kMaxCars;
    }
    return trafficCars;
}

void TrafficManager::SpawnCars() {
    int count = CheckedCarCount();
    // Returning here first means that streets meant to be empty need neither a road graph nor a
    // car factory.
    if (count == 0) return;
    if (!sim_->hasNetwork() || !factory_) {
        engine().log().Error(Prefix() + (factory_ ? "no roads" : "no car maker") + " to spawn " +
                             std::to_string(count) + " cars with; no cars drive");
        return;
    }
    // Spots are worked out for a car of default length. The factory may make cars of another size,
    // so PlaceCar can still refuse one.
    auto spots = sim_->SpawnSpots(TrafficCar{}.length, kSpawnSpacing);
    if (int(spots.size()) < count) {
        engine().log().Error(Prefix() + "the roads hold " + std::to_string(spots.size()) + " cars, not " +
                             std::to_string(count) + "; " + std::to_string(spots.size()) + " cars drive");
        count = int(spots.size());
    }
    for (int i = 0; i < count; ++i) {
        GameObject& object = factory_(engine(), i);
        TrafficCar* car = object.GetComponent<TrafficCar>();
        // A refused car is destroyed and its spot is not tried again, so fewer than count cars may
        // drive. PlaceCar logs its own reason, which leaves only the missing component to report
        // here.
        if (!car || !PlaceCar(*car, spots[size_t(i)].first, spots[size_t(i)].second)) {
            if (!car) engine().log().Error(Prefix() + object.name() + " has no TrafficCar; it is removed");
            engine().Destroy(object);
        }
    }
}

void TrafficManager::Step(double dt) {
    if (!sim_->hasNetwork()) return;
    const std::vector<TrafficCar*>& cars = DropLostCars();
    GatherObstacles();
    obstacles_.clear();
    int van = -1;  // the first footprint of the van, among the bodies'
    for (const ObjectRef& ref : bodies_) {
        GameObject* o = ref.get();
        if (!o || !o->activeInHierarchy()) continue;
        const Rigidbody* body = o->GetComponent<Rigidbody>();
        if (!body) continue;
        const bool isVan = o->name() == kVanName;
        if (!body->isKinematic() || isVan) {
            if (isVan && van < 0) van = int(obstacles_.size());
            obstacles_.push_back(Footprint(*o, *body));
        }
    }
    GiveWayToAPlacedVan(van < 0 ? nullptr : &obstacles_[size_t(van)]);
    sim_->Step(dt, obstacles_);
    // No game code runs during the step, so the cars found before it are all still there.
    WritePoses(cars);
    UpdateLights();
}

// A car whose object went is dropped from the traffic. The others, by the simulation's car index: the
// list of the last step while no car was placed and no object went since.
const std::vector<TrafficCar*>& TrafficManager::DropLostCars() {
    std::vector<TrafficCar*>& live = liveCars_;
    if (!carsMayBeLost_) return live;
    carsMayBeLost_ = false;
    live.clear();
    for (int i = int(cars_.size()) - 1; i >= 0; --i) {
        TrafficCar* car = cars_[size_t(i)].get();
        if (car) {
            live.push_back(car);
            continue;
        }
        sim_->RemoveCar(i);
        cars_.erase(cars_.begin() + i);
    }
    std::reverse(live.begin(), live.end());
    return live;
}

std::vector<TrafficCar*> TrafficManager::LiveCars() const {
    std::vector<TrafficCar*> live;
    for (const DrivenCar& driven : cars_) live.push_back(driven.get());
    return live;
}

// The van put down at a start place (seen for the first time, or further from where it stood a step ago
// than it could drive) finds its way ahead clear: the cars in it are set down elsewhere. `van` is its
// footprint this step, null while it is not on the road.
void TrafficManager::GiveWayToAPlacedVan(const TrafficObstacle* van) {
    if (!van) return;
    const bool placed = !vanSeen_ || (van->center - vanAt_).Length() > kPlacedJump;
    vanSeen_ = true;
    vanAt_ = van->center;
    if (placed && sim_->MakeRoom(*van, kClearAheadOfPlacedVan, kFarFromPlacedVan) > 0) WritePoses(LiveCars());
}

// The bodies cars stop for: every rigid body that is not a traffic car. Looked for again when objects
// come or go, and every two seconds in case one gained or lost its body (a walk over every component).
void TrafficManager::GatherObstacles() {
    // The count alone misses one object going as another comes, since the total stays equal; the
    // step counter picks that up later.
    if (engine().objectCount() == bodiesSeenAt_ && ++stepsSinceGather_ < kRegatherSteps) return;
    bodiesSeenAt_ = engine().objectCount();
    stepsSinceGather_ = 0;
    bodies_.clear();
    for (Rigidbody* body : engine().FindComponents<Rigidbody>())
        if (!body->gameObject().GetComponent<TrafficCar>() && !body->gameObject().destroyPending())
            bodies_.push_back(&body->gameObject());
}

// The cars share a parent (the traffic's own object), whose frame is read once for them all. Each frame
// read that turns world rotations other than the last one did counts as a new parent turn, so a car
// learns from one number whether the turn its rotation was worked out under still holds.
void TrafficManager::WritePoses(const std::vector<TrafficCar*>& cars) {
    bool framedAny = false;
    const GameObject* framed = nullptr;
    uint64_t framedVersion = 0;
    Transform::ParentFrame frame;
    for (int i = 0; i < int(cars.size()); ++i) {
        TrafficCar* car = cars[size_t(i)];
        if (!car) continue;
        DrivenCar& driven = cars_[size_t(i)];
        const TrafficPoseKey key = sim_->PoseKeyOf(i);
        Transform& t = car->transform();
        if (key != driven.written || t.version() != driven.version) {
            const GameObject* parent = car->gameObject().parent();
            if (!framedAny || parent != framed ||
                (parent && parent->transform().version() != framedVersion)) {
                framedAny = true;
                framed = parent;
                framedVersion = parent ? parent->transform().version() : 0;
                frame = Transform::FrameOf(parent);
                if (!SameTurn(frame, turnFrame_)) {
                    turnFrame_ = frame;
                    ++turnFrames_;
                }
            }
            const TrafficPose pose = sim_->PoseOf(i, driven.hint);
            if (!driven.headed || !SameBits(pose.forward, driven.heading) ||
                driven.headingTurn != turnFrames_) {
                driven.headed = true;
                driven.heading = pose.forward;
                driven.headingTurn = turnFrames_;
                driven.turn = Transform::LocalRotationIn(frame, Quat::LookRotation(pose.forward));
            }
            t.SetPoseLocalTurn(pose.position, driven.turn, frame);
            driven.written = key;
            driven.version = t.version();
        }
        car->speed_ = sim_->car(i).speed;
        car->lane_ = sim_->LaneOf(i);
    }
}

// Every lamp already shows its signal while no signal has changed since they were last looked at.
void TrafficManager::UpdateLights() {
    const uint64_t changes = sim_->signals().changes();
    if (changes == lightsShownAt_) return;
    lightsShownAt_ = changes;
    for (const Ref<TrafficLight>& ref : lights_) {
        TrafficLight* light = ref.get();
        if (!light) continue;
        SignalState state = Signal(light->junction, light->phase);
        if (state != light->state()) light->Show(state);
    }
}

}  // namespace kr
