// A headless gameplay frame (the real game: level 1 of "2_GamePlay", 30 and then 200 traffic cars, the
// van on its raycast vehicle, driven by the autopilot as a player drives it) beside a bare Bullet world
// of the same bodies: every static box of the city, the traffic cars as kinematic bodies replaying the
// poses they drove, and the van's raycast vehicle taking the same throttle, brake and steering. The bare
// world is built from the shapes the game's own world holds with every setting the game gives Bullet
// (gravity, the bounds of still objects left alone, the broadphase whose ray tests look at the still city
// only near the ray, collision groups, each collider's friction and bounce, each body's damping), and steps
// once per frame as the game does. The autopilot's own thinking is left out of the game's time: it stands for
// the player's hands. Rounds alternate between the two; the medians are printed, and the ratio as the median
// of each round's ratio (a round's two halves run close in time, so a busy machine slows both alike).
//
// Instructions, which a busy machine does not change, are counted per side with callgrind:
//   KR_BENCH_ROUNDS=3 KR_BENCH_CARS=200 valgrind --tool=callgrind
//     --toggle-collect='kr::(anonymous namespace)::GameSide::GameFrame()'
//     --toggle-collect='kr::(anonymous namespace)::BareWorld::Step(*' build/bench/bench_gameplay_frame
// (one command line); then `callgrind_annotate --inclusive=yes` gives each side's total: the game's over 900
// frames (warm-up, recording and rounds), the bare world's over 360 steps.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/game_app.h"
#include "autopilot/autopilot_van.h"
#include "engine/physics/physics_state.h"
#include "engine/physics/vehicle_rig.h"

namespace kr {
namespace {

constexpr int kWarmUpFrames = 300;
constexpr int kRecordedFrames = 240;  // the traffic's poses the bare world replays, one set a frame
// KR_BENCH_ROUNDS and KR_BENCH_CARS ("30 200") shorten a run, as under callgrind.
int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::max(1, std::atoi(v)) : fallback;
}
const int kRounds = EnvInt("KR_BENCH_ROUNDS", 31);
constexpr int kFramesPerRound = 120;

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The game, booted straight into level 1 with the tutorial seen, the intro dismissed, `cars` traffic
// cars, and the van driven towards its targets.
struct GameSide {
    GameSide(const std::string& dir, int cars) : app(dir) {
        std::string error;
        if (!app.SetSetting("trafficCars", cars, &error)) std::printf("trafficCars: %s\n", error.c_str());
        app.store().SetInt("levelConditions", 1);
        app.store().SetInt("Tutorial", 1);
        Engine& engine = app.engine();
        for (int i = 0; i < engine.sceneCount(); ++i)
            if (engine.sceneName(i) == "2_GamePlay") engine.Boot(i);
        for (int i = 0; i < 60; ++i) app.Frame(Engine::kFixedStep);
        if (Component* level = engine.FindComponentByType("GamePlayScript"))
            Engine::CallMethod(*level, "BtnOk", {});
        for (int i = 0; i < kWarmUpFrames; ++i) Frame();
    }
    PhysicsState& physics() { return PhysicsWorld::Of(app.engine())->state(); }
    // One frame with the autopilot at the wheel; returns the game's own time in it, in seconds.
    double Frame() {
        pilot.Tick(app.engine());
        const auto start = Clock::now();
        GameFrame();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Kept out of line, as BareWorld::Step is, so callgrind counts each side on its own.
    [[gnu::noinline]] void GameFrame() { app.Frame(Engine::kFixedStep); }
    GameApp app;
    VanAutopilot pilot;
};

struct CarPoses {
    std::vector<std::vector<btTransform>> frames;  // per frame, per kinematic body
};

CarPoses RecordCars(GameSide& game) {
    CarPoses poses;
    for (int f = 0; f < kRecordedFrames; ++f) {
        game.Frame();
        std::vector<btTransform> frame;
        for (auto& e : game.physics().bodyEntries)
            if (e->component->isKinematic()) frame.push_back(e->body->getWorldTransform());
        poses.frames.push_back(std::move(frame));
    }
    return poses;
}

// Bullet and nothing else: the same shapes at the same places.
struct BareWorld {
    explicit BareWorld(PhysicsState& game) {
        world.setGravity(game.world.getGravity());
        world.setForceUpdateAllAabbs(game.world.getForceUpdateAllAabbs());
        // In the order the game's world holds them, so both trees are built alike.
        std::unordered_map<const btCollisionObject*, const StaticEntry*> staticOf;
        for (auto& [collider, e] : game.statics) staticOf[e->body.get()] = e.get();
        const btCollisionObjectArray& objects = game.world.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            auto found = staticOf.find(objects[i]);
            if (found == staticOf.end()) continue;
            const StaticEntry* e = found->second;
            auto* box = dynamic_cast<btBoxShape*>(e->shape.get());
            if (!box) continue;
            shapes.push_back(std::make_unique<btBoxShape>(box->getHalfExtentsWithMargin()));
            btRigidBody& body = AddBody(0, e->body->getWorldTransform(), false, kStaticGroup, kBodyGroup);
            body.setFriction(e->body->getFriction());
            body.setRestitution(e->body->getRestitution());
            ++staticCount;
        }
        for (auto& e : game.bodyEntries) {
            auto compound = std::make_unique<btCompoundShape>();
            for (int i = 0; i < e->shape->getNumChildShapes(); ++i)
                if (auto* box = dynamic_cast<btBoxShape*>(e->shape->getChildShape(i))) {
                    parts.push_back(std::make_unique<btBoxShape>(box->getHalfExtentsWithMargin()));
                    compound->addChildShape(e->shape->getChildTransform(i), parts.back().get());
                }
            shapes.push_back(std::move(compound));
            const bool kinematic = e->component->isKinematic();
            btRigidBody& body = AddBody(kinematic ? 0 : e->component->mass, e->body->getWorldTransform(),
                                        kinematic, kBodyGroup, kStaticGroup | kBodyGroup);
            body.setDamping(e->body->getLinearDamping(), e->body->getAngularDamping());
            body.setFriction(e->body->getFriction());
            body.setRestitution(e->body->getRestitution());
            if (kinematic) cars.push_back(&body);
            if (e->rig)
                if (auto* v = e->object->GetComponent<VehicleController>()) {
                    rig = std::make_unique<VehicleRig>(world, body, v->def(), e->component->centerOfMass);
                    body.setLinearVelocity(e->body->getLinearVelocity());
                    vehicle = v;
                }
        }
    }
    ~BareWorld() {
        rig.reset();
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    btRigidBody& AddBody(btScalar mass, const btTransform& pose, bool kinematic, int group, int mask) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& body = *bodies.back();
        body.setWorldTransform(pose);
        if (kinematic)
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (kinematic || mass > 0) body.setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(&body, group, mask);
        return body;
    }
    // One step, the van taking the controls the autopilot last gave the game's van.
    [[gnu::noinline]] void Step(const std::vector<btTransform>& carPoses) {
        for (size_t i = 0; i < cars.size() && i < carPoses.size(); ++i)
            cars[i]->setWorldTransform(carPoses[i]);
        if (rig && vehicle) rig->Apply(*vehicle, false, float(Engine::kFixedStep));
        world.stepSimulation(Engine::kFixedStep, 0);
        if (rig) rig->Capture();
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    StillNearBroadphase broadphase;  // the game's own, so both sides walk the still city alike
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes, parts;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> cars;
    std::unique_ptr<VehicleRig> rig;
    const VehicleController* vehicle = nullptr;
    int staticCount = 0;
};

// One traffic size: the game and the bare world in alternating rounds. Returns false when the bare world
// lacks the van or the cars.
bool Compare(int carCount) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("bench_gameplay_frame." + std::to_string(::getpid()) + "." + std::to_string(carCount));
    bool ok = true;
    {
        GameSide game(dir.string(), carCount);
        CarPoses poses = RecordCars(game);
        BareWorld bare(game.physics());
        const float speed = PhysicsWorld::Of(game.app.engine())->SpeedKmh(*bare.vehicle);
        std::printf("%d cars asked: %d static boxes, %zu kinematic cars, %s at %.0f km/h\n", carCount,
                    bare.staticCount, bare.cars.size(), bare.rig ? "the van's raycast vehicle" : "no vehicle",
                    speed);
        ok = bare.rig && bare.vehicle && !bare.cars.empty();

        std::vector<double> gameUs, bareUs, ratios;
        size_t replay = 0;
        for (int round = 0; round < kRounds; ++round) {
            double gameSeconds = 0;
            for (int f = 0; f < kFramesPerRound; ++f) gameSeconds += game.Frame();
            const auto mid = Clock::now();
            for (int f = 0; f < kFramesPerRound; ++f) bare.Step(poses.frames[replay++ % poses.frames.size()]);
            const auto end = Clock::now();
            gameUs.push_back(gameSeconds * 1e6 / kFramesPerRound);
            bareUs.push_back(std::chrono::duration<double, std::micro>(end - mid).count() / kFramesPerRound);
            ratios.push_back(gameUs.back() / bareUs.back());
        }
        std::printf("  gameplay frame   %8.1f us (median of %d rounds of %d frames)\n", Median(gameUs),
                    kRounds, kFramesPerRound);
        std::printf("  bare Bullet step %8.1f us\n", Median(bareUs));
        std::printf("  ratio            %8.2fx (median of the rounds' ratios)\n", Median(ratios));
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return ok;
}

int Run() {
    bool ok = true;
    std::istringstream carCounts(std::getenv("KR_BENCH_CARS") ? std::getenv("KR_BENCH_CARS") : "30 200");
    for (int cars; carCounts >> cars;) ok = Compare(cars) && ok;
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace kr

int main() { return kr::Run(); }
