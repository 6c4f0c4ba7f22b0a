// The traffic's bookkeeping: cars joining and leaving, routes chosen at random junction by junction,
// claims on the ways through junctions, and moving each car along its route.
#include "traffic/traffic_sim.h"

#include <algorithm>
#include <cmath>

namespace kr {
namespace {

constexpr float kClearOfJunction = 0.5f;  // metres the rear must be past a junction to release its claim
constexpr float kCreep = 0.02f;           // m/s: slower than this while braking is standing still

}  // namespace

bool TrafficSim::SetGraph(const TrafficGraph& graph, std::string* error) {
    TrafficNetwork compiled;
    if (!BuildTrafficNetwork(graph, &compiled, error)) return false;
    network_ = std::move(compiled);
    ++graphs_;
    cars_.clear();
    holders_.assign(network_.movements.size(), 0);
    carsOnPath_.assign(size_t(network_.pathCount()), {});
    touchedPaths_.clear();
    turningTails_.assign(network_.lanes.size(), {});
    claimsInto_.assign(network_.lanes.size(), {});
    claimedLanes_.clear();
    tailLanes_.clear();
    signals_.Reset(network_.junctionPhases, seed_);
    lightsStale_ = true;
    return true;
}

void TrafficSim::Seed(uint32_t seed) {
    seed_ = seed;
    dice_ = TrafficDice(seed);
    signals_.Reset(network_.junctionPhases, seed);
    lightsStale_ = true;
}

int TrafficSim::AddCar(int lane, float distance, float length, float width, std::string* error) {
    if (!hasNetwork()) return *error = "no roads to drive on", -1;
    if (lane < 0 || lane >= int(network_.lanes.size()))
        return *error = "lane " + std::to_string(lane) + " does not exist", -1;
    const float laneLength = network_.lanes[size_t(lane)].length();
    if (!(distance >= 0 && distance <= laneLength))
        return *error = "distance " + std::to_string(distance) + " is off lane " + std::to_string(lane), -1;
    if (!(length > 0.5f && length < 30 && width > 0.3f && width < 6))
        return *error = "a car of " + std::to_string(length) + " x " + std::to_string(width) + " m", -1;
    for (const TrafficCarState& other : cars_) {
        if (other.route[0] != lane) continue;
        bool apart = distance - length >= other.s + driving_.minGap / 2 ||
                     other.s - other.length >= distance + driving_.minGap / 2;
        if (!apart) return *error = "another car is already there", -1;
    }
    TrafficCarState car;
    car.route[0] = lane;
    car.routeLength = 1;
    car.s = distance;
    car.length = length;
    car.width = width;
    ExtendRoute(car);
    cars_.push_back(car);
    return int(cars_.size() - 1);
}

void TrafficSim::RemoveCar(int index) {
    if (index < 0 || index >= carCount()) return;
    TrafficCarState& car = cars_[size_t(index)];
    if (car.claimAhead >= 0) --holders_[size_t(car.claimAhead)];
    if (car.claimBehind >= 0) --holders_[size_t(car.claimBehind)];
    cars_.erase(cars_.begin() + index);
}

Vec3 TrafficSim::FindPointOn(int path, float s, int& piecePath, TrafficPiece& piece) const {
    const TrafficPath& on = network_.Path(path);
    piecePath = on.PieceAt(s, &piece) ? path : -1;
    return on.At(s);
}

std::vector<std::pair<int, float>> TrafficSim::SpawnSpots(float carLength, float spacing) const {
    std::vector<std::pair<int, float>> spots;
    for (size_t lane = 0; lane < network_.lanes.size(); ++lane) {
        const float length = network_.lanes[lane].length();
        for (float s = carLength + 1; s <= length - 1; s += std::max(spacing, carLength + driving_.minGap))
            spots.push_back({int(lane), s});
    }
    TrafficDice shuffle(seed_ ^ 0xa5a5a5u);
    for (size_t i = spots.size(); i > 1; --i) std::swap(spots[i - 1], spots[size_t(shuffle.Below(int(i)))]);
    return spots;
}

// Plans first, then moves: every car decides on the same picture of the road.
void TrafficSim::Step(double dt, const std::vector<TrafficObstacle>& obstacles) {
    if (!hasNetwork() || dt <= 0) return;
    signals_.Advance(dt);
    ShowLightsToMovements();
    IndexCars();
    obstacleCorners_.clear();
    for (const TrafficObstacle& o : obstacles)
        obstacleCorners_.push_back(std::hypot(o.halfLength, o.halfWidth));
    brakeScale_ = 2 * std::sqrt(driving_.acceleration * driving_.comfortBraking);
    const int count = carCount();
    plans_.resize(size_t(count));
    held_.clear();
    for (int i = 0; i < count; ++i) {
        plans_[size_t(i)] = PlanCar(i, obstacles);
        if (plans_[size_t(i)].heldByBody) held_.push_back(i);
    }
    // Every car held up by a body waits (and may pull out) before any car moves, by index, as each sees
    // the others where they stood when they planned.
    for (int i : held_) WaitBehindBody(i, dt, obstacles);
    for (int i = 0; i < count; ++i) {
        const Plan& plan = plans_[size_t(i)];
        if (!plan.heldByBody) StopWaiting(cars_[size_t(i)]);
        Move(i, plan, dt);
    }
}

void TrafficSim::IndexCars() {
    for (int path : touchedPaths_) carsOnPath_[size_t(path)].clear();
    touchedPaths_.clear();
    for (int lane : tailLanes_) turningTails_[size_t(lane)].clear();
    tailLanes_.clear();
    shifting_.clear();
    for (int lane : claimedLanes_) claimsInto_[size_t(lane)].clear();
    claimedLanes_.clear();
    const int count = carCount();
    for (int i = 0; i < count; ++i) {
        const TrafficCarState& car = cars_[size_t(i)];
        if (car.shiftLeft > 0) shifting_.push_back(i);
        if (car.claimAhead >= 0) ListClaim(i, car.claimAhead);
        if (car.claimBehind >= 0) ListClaim(i, car.claimBehind);
        std::vector<CarOnPath>& on = carsOnPath_[size_t(car.route[0])];
        if (on.empty()) touchedPaths_.push_back(car.route[0]);
        on.push_back({i, car.s, car.length, car.speed});
        if (network_.IsMovement(car.route[0]) && NearTheLine(on.back()))
            tailLanes_.push_back(network_.movements[size_t(network_.MovementOf(car.route[0]))].fromLane);
    }
    IndexTurningTails();
}

// A lane whose ways hold a car with its rear still near the stop line lists every such car, way by way
// in the lane's order and by index on each, as the cars behind on the lane look at them. `tailLanes_`
// names such lanes (some more than once) when this is called.
void TrafficSim::IndexTurningTails() {
    for (int lane : tailLanes_) {
        std::vector<TurningTail>& tails = turningTails_[size_t(lane)];
        if (!tails.empty()) continue;  // listed already
        for (int m : network_.movementsFrom[size_t(lane)]) {
            const int way = network_.PathOfMovement(m);
            for (const CarOnPath& c : carsOnPath_[size_t(way)])
                if (NearTheLine(c)) tails.push_back({way, c.s, c.length, c.speed});
        }
    }
}

// Every movement's light, read from the signals again only for the junctions whose lights changed since
// (all of them after a reset).
void TrafficSim::ShowLightsToMovements() {
    if (!lightsStale_ && signals_.changes() == lightsShown_) return;
    if (lightsStale_) {
        movementLights_.resize(network_.movements.size());
        movementsAt_.assign(network_.junctionPhases.size(), {});
        for (size_t m = 0; m < network_.movements.size(); ++m)
            movementsAt_[size_t(network_.movements[m].junction)].push_back(int(m));
    }
    for (size_t j = 0; j < movementsAt_.size(); ++j) {
        if (!lightsStale_ && signals_.changedAt(int(j)) <= lightsShown_) continue;
        for (int m : movementsAt_[j]) {
            const TrafficMovement& way = network_.movements[size_t(m)];
            movementLights_[size_t(m)] =
                signals_.State(way.junction, network_.lanePhase[size_t(way.fromLane)]);
        }
    }
    lightsStale_ = false;
    lightsShown_ = signals_.changes();
}

// Built into the step, its one caller, as it runs for every car.
[[gnu::always_inline]] inline void TrafficSim::Move(int index, const Plan& plan, double dt) {
    TrafficCarState& car = cars_[size_t(index)];
    const float step = float(dt);
    float speed = std::clamp(car.speed + plan.acceleration * step, 0.0f, driving_.cruiseSpeed * 1.2f);
    if (speed < kCreep && plan.acceleration < 0) speed = 0;
    float advance = speed * step;
    if (advance > plan.limit) {
        advance = std::max(0.0f, plan.limit);
        speed = std::min(speed, advance / step);
    }
    car.speed = speed;
    car.s += advance;
    if (car.shiftLeft > 0) {
        car.shiftLeft = std::max(0.0f, car.shiftLeft - advance);
        if (car.shiftLeft == 0) car.shiftFrom = -1;
    }
    while (car.routeLength > 1 && car.s > PathLength(car.route[0])) {
        car.s -= PathLength(car.route[0]);
        car.previous = car.route[0];
        std::copy(car.route.begin() + 1, car.route.begin() + car.routeLength, car.route.begin());
        --car.routeLength;
        Enter(car, car.route[0]);
        ExtendRoute(car);
    }
    if (car.routeLength == 1) car.s = std::min(car.s, PathLength(car.route[0]));
    ReleaseBehind(car);
}

// The front enters a path: on a movement, the claim made for it is now the one the car is in.
void TrafficSim::Enter(TrafficCarState& car, int path) {
    if (!network_.IsMovement(path)) return;
    int movement = network_.MovementOf(path);
    if (car.claimAhead == movement) {
        car.claimAhead = -1;
    } else {
        ++holders_[size_t(movement)];  // it got here without a claim (placed so): it holds one now
    }
    if (car.claimBehind >= 0) --holders_[size_t(car.claimBehind)];
    car.claimBehind = movement;
}

inline void TrafficSim::ReleaseBehind(TrafficCarState& car) {
    if (car.claimBehind < 0 || network_.IsMovement(car.route[0])) return;
    if (car.s - car.length < kClearOfJunction) return;
    --holders_[size_t(car.claimBehind)];
    car.claimBehind = -1;
}

void TrafficSim::Claim(int index, int movement) {
    cars_[size_t(index)].claimAhead = movement;
    ++holders_[size_t(movement)];
    ListClaim(index, movement);
}

// A claim made at green and given up at amber: off its lane's list too (one entry of the car's is as
// good as another, as each stands for the same room).
void TrafficSim::GiveUpClaim(int index) {
    TrafficCarState& car = cars_[size_t(index)];
    --holders_[size_t(car.claimAhead)];
    std::vector<ClaimOnExit>& claims = claimsInto_[size_t(network_.movements[size_t(car.claimAhead)].toLane)];
    auto mine =
        std::find_if(claims.begin(), claims.end(), [&](const ClaimOnExit& c) { return c.index == index; });
    if (mine != claims.end()) claims.erase(mine);
    car.claimAhead = -1;
}

// Puts a claim on its exit lane's list, in the order of the car's index.
void TrafficSim::ListClaim(int index, int movement) {
    const TrafficCarState& car = cars_[size_t(index)];
    const int exit = network_.movements[size_t(movement)].toLane;
    if (car.route[0] == exit) return;
    std::vector<ClaimOnExit>& claims = claimsInto_[size_t(exit)];
    if (claims.empty()) claimedLanes_.push_back(exit);
    if (claims.empty() || claims.back().index <= index) {
        claims.push_back({index, RoomTaken(car)});  // as the step begins, claims come in order
        return;
    }
    auto after =
        std::find_if(claims.begin(), claims.end(), [&](const ClaimOnExit& c) { return c.index > index; });
    claims.insert(after, {index, RoomTaken(car)});
}

// A lane goes on into one of its movements, picked at random; a movement into its lane. A lane with no
// way on ends the route there.
void TrafficSim::ExtendRoute(TrafficCarState& car) {
    while (car.routeLength < TrafficCarState::kRoute) {
        int last = car.route[size_t(car.routeLength - 1)];
        int next;
        if (network_.IsMovement(last)) {
            next = network_.movements[size_t(network_.MovementOf(last))].toLane;
        } else {
            const std::vector<int>& ways = network_.movementsFrom[size_t(last)];
            if (ways.empty()) return;
            next = network_.PathOfMovement(ways[size_t(dice_.Below(int(ways.size())))]);
        }
        car.route[size_t(car.routeLength++)] = next;
    }
}

}  // namespace kr
