// How one traffic car chooses its acceleration: towards its cruising speed, slower into curves, and an
// intelligent-driver brake for each thing ahead it must not reach: the car in front, a stop line it may
// not cross, the end of a lane that leads nowhere, a body physics moves. Each also caps how far the front
// may move this step, so a late surprise still ends in a stop short of it.
#include <algorithm>
#include <cmath>

#include "traffic/traffic_sim.h"

namespace kr {
namespace {

constexpr float kBumperGap = 0.5f;          // metres never given up to a car or body ahead
constexpr float kStopLineMargin = 0.3f;     // a stopped car's front stays this far short of its line
constexpr float kObstacleClearance = 0.4f;  // metres beside the car's body a van must keep to let it pass
constexpr float kObstacleSample = 1;        // metres between the points checked along the route
constexpr float kSkipMargin = 0.05f;        // metres kept in hand when samples are passed over as clear
constexpr float kUnseen = 1e9f;
constexpr float kStandingBody = 0.5f;  // m/s: a body slower than this stands

float FlatLength(Vec3 d) { return Vec3{d.x, 0, d.z}.Length(); }

// x⁴ as std::pow gives it; a car at rest (as many are, at the lights) skips the call: pow(±0, 4) is +0.
float FourthPower(float x) { return x == 0 ? 0.0f : std::pow(x, 4.0f); }

}  // namespace

float DistanceToFootprint(Vec3 p, const TrafficObstacle& o) {
    Vec3 d{p.x - o.center.x, 0, p.z - o.center.z};
    Vec3 right{o.forward.z, 0, -o.forward.x};
    float ex = std::max(0.0f, std::fabs(Dot(d, o.forward)) - o.halfLength);
    float ey = std::max(0.0f, std::fabs(Dot(d, right)) - o.halfWidth);
    return std::sqrt(ex * ex + ey * ey);
}

TrafficSim::Plan TrafficSim::PlanCar(int index, const std::vector<TrafficObstacle>& obstacles) {
    const TrafficCarState& car = cars_[size_t(index)];
    const TrafficDriving& d = driving_;
    const RouteAhead ahead = LookAhead(car);
    Plan plan;
    const float v0 = std::max(0.5f, DesiredSpeed(car, ahead));
    plan.acceleration = d.acceleration * (1 - FourthPower(car.speed / v0));
    Leader leader = FindLeader(index, ahead);
    if (leader.gap < kUnseen)
        Constrain(plan, car.speed, leader.gap, car.speed - leader.speed, leader.gap - kBumperGap);
    JunctionAhead(index, ahead, leader, plan);
    for (size_t k = 0; k < obstacles.size(); ++k) {
        const TrafficObstacle& o = obstacles[k];
        // Most cars are too far off to see the body at all, which their path's box tells at once.
        if (OutOfReach(car, o.center, driving_.lookahead + obstacleCorners_[k] + car.width)) continue;
        float gap = ObstacleGap(index, o, obstacleCorners_[k]);
        if (gap >= kUnseen) continue;
        Vec3 along;
        RoutePoint(car, gap, &along);
        // A body standing in the lane is waited for further back, leaving room to pull out round it.
        const bool standing = std::hypot(o.velocity.x, o.velocity.z) < kStandingBody;
        const float room = standing ? gap - d.standOff : gap;
        Constrain(plan, car.speed, room, car.speed - Dot(o.velocity, along), room - kBumperGap);
        if (standing && car.speed < kStandingBody && room < d.minGap + 1) plan.heldByBody = true;
    }
    plan.acceleration = std::max(plan.acceleration + plan.brake, -d.hardBraking);
    return plan;
}

// The intelligent-driver term for one thing ahead: the wanted gap grows with speed and with how fast the
// car closes in, and the brake grows with the square of how much of it is missing.
inline float TrafficSim::Brake(float speed, float gap, float closing) const {
    const TrafficDriving& d = driving_;
    float wanted = d.minGap + std::max(0.0f, speed * d.headway + speed * closing / brakeScale_);
    float ratio = wanted / std::max(gap, 0.01f);
    return -d.acceleration * ratio * ratio;
}

// The strongest brake of all the things ahead counts, and the nearest hard gap.
inline void TrafficSim::Constrain(Plan& plan, float speed, float gap, float closing, float hardGap) const {
    plan.brake = std::min(plan.brake, Brake(speed, gap, closing));
    plan.limit = std::min(plan.limit, hardGap);
}

// The paths the driver sees and how far off each starts. The sums are made once, here, for everything a
// car plans along its route.
inline TrafficSim::RouteAhead TrafficSim::LookAhead(const TrafficCarState& car) const {
    RouteAhead ahead;
    float offset = -car.s;  // from this car's front to the start of route[k]
    int k = 0;
    for (; k < car.routeLength && offset < driving_.lookahead; ++k) {
        ahead.start[size_t(k)] = offset;
        offset += PathLength(car.route[size_t(k)]);
    }
    ahead.count = k;
    ahead.start[size_t(k)] = offset;
    return ahead;
}

// Cruising speed, lowered on a curve and ahead of one so the car can slow to it comfortably.
inline float TrafficSim::DesiredSpeed(const TrafficCarState& car, const RouteAhead& ahead) const {
    float speed = driving_.cruiseSpeed;
    int first = car.route[0];
    if (network_.IsMovement(first))
        speed = std::min(speed, network_.movements[size_t(network_.MovementOf(first))].speedLimit);
    for (int k = 1; k < ahead.count; ++k) {
        int path = car.route[size_t(k)];
        if (network_.IsMovement(path)) {
            const float offset = ahead.start[size_t(k)];
            float limit = network_.movements[size_t(network_.MovementOf(path))].speedLimit;
            speed = std::min(speed, std::sqrt(limit * limit + 2 * driving_.comfortBraking * offset));
        }
    }
    return speed;
}

// The nearest car ahead along the route: on the same paths, or turning off the same lane with its rear
// still at the stop line. The first of equally near ones counts, in route order, then by index.
// This and JunctionAhead run for every car every step, and are built into PlanCar, their one caller,
// rather than called: the calls' register saving cost more than their loops for a car with few paths.
[[gnu::always_inline]] inline TrafficSim::Leader TrafficSim::FindLeader(int index,
                                                                        const RouteAhead& ahead) const {
    const TrafficCarState& car = cars_[size_t(index)];
    Leader best;
    for (int k = 0; k < ahead.count; ++k) {
        const int path = car.route[size_t(k)];
        const float offset = ahead.start[size_t(k)];
        for (const CarOnPath& other : carsOnPath_[size_t(path)]) {
            if (other.index == index || (k == 0 && other.s <= car.s)) continue;
            float gap = offset + other.s - other.length;
            if (gap < best.gap) best = {gap, other.speed};
        }
        // A car still sliding out of this lane counts where it stands on it until it is clear.
        for (int j : shifting_) {
            const TrafficCarState& other = cars_[size_t(j)];
            const float there = other.s + other.shiftFromOffset;
            if (j == index || other.shiftFrom != path || (k == 0 && there <= car.s)) continue;
            float gap = offset + there - other.length;
            if (gap < best.gap) best = {gap, other.speed};
        }
        if (k == 0 && !network_.IsMovement(path)) {
            for (const TurningTail& other : turningTails_[size_t(path)]) {
                if (car.routeLength > 1 && car.route[1] == other.path) continue;
                float gap = offset + PathLength(path) + other.s - other.length;
                if (gap < best.gap) best = {gap, other.speed};
            }
        }
    }
    return best;
}

// The next junction on the route: claim the way through it when close enough and allowed; otherwise its
// stop line is a place to stop at. A car deals with one junction at a time, so the one after a claimed
// junction is a stop line until the car is through.
[[gnu::always_inline]] inline void TrafficSim::JunctionAhead(int index, const RouteAhead& ahead,
                                                             const Leader& leader, Plan& plan) {
    TrafficCarState& car = cars_[size_t(index)];
    const float v = car.speed;
    for (int k = 1; k < ahead.count; ++k) {
        const int path = car.route[size_t(k)];
        if (network_.IsMovement(path)) {
            const int m = network_.MovementOf(path);
            const float offset = ahead.start[size_t(k)];
            // A claim made at green is given up if the light changes before the car reaches it and the
            // car can still stop: no car enters on red.
            if (m == car.claimAhead && MustStop(index, m, offset)) GiveUpClaim(index);
            if (m != car.claimAhead) {
                const bool first = leader.gap >= offset;  // no car waits between it and the line
                const float claimDistance = v * v / (2 * driving_.comfortBraking) + v + 3;
                if (car.claimAhead < 0 && MayEnter(index, m, offset)) {
                    if (first && offset <= claimDistance) Claim(index, m);
                    return;
                }
                float line = offset - kStopLineMargin;
                Constrain(plan, v, line + driving_.minGap, v, offset);
                return;
            }
        }
    }
    // A route that ends (a lane leading nowhere) ends in a stop.
    const float offset = ahead.start[size_t(ahead.count)];
    if (offset < driving_.lookahead && car.routeLength < TrafficCarState::kRoute)
        Constrain(plan, v, offset - kStopLineMargin + driving_.minGap, v, offset);
}

// Red, or amber while the car can still stop comfortably short of the line `distance` metres ahead.
inline bool TrafficSim::MustStop(int index, int movement, float distance) const {
    const TrafficCarState& car = cars_[size_t(index)];
    const SignalState light = movementLights_[size_t(movement)];
    if (light == SignalState::Red) return true;
    return light == SignalState::Amber &&
           car.speed * car.speed / (2 * std::max(distance, 0.1f)) <= driving_.amberBraking;
}

// The light lets it go (at amber only when it could not stop comfortably), no car holds a way that
// crosses or merges with this one, and the lane beyond has room.
bool TrafficSim::MayEnter(int index, int movement, float distance) const {
    const TrafficMovement& m = network_.movements[size_t(movement)];
    if (MustStop(index, movement, distance)) return false;
    for (int other : m.conflicts)
        if (holders_[size_t(other)] > 0) return false;
    return RoomOnExit(index, movement);
}

// Free metres at the start of the lane the movement leads to, less what the cars already bound for it
// will take, must hold this car and its gap: a car never stops across a junction.
bool TrafficSim::RoomOnExit(int index, int movement) const {
    const int exit = network_.movements[size_t(movement)].toLane;
    float free = PathLength(exit);
    for (const CarOnPath& other : carsOnPath_[size_t(exit)]) free = std::min(free, other.s - other.length);
    float need = cars_[size_t(index)].length + driving_.minGap;
    if (!AnyClaimInto(exit)) return free >= need;
    // Only cars with a claim add to the need, in the order of their index.
    for (const ClaimOnExit& claim : claimsInto_[size_t(exit)])
        if (claim.index != index) need += claim.room;
    return free >= need;
}

// Whether any car holds a claim on a way into `lane` (the claims are counted per movement).
bool TrafficSim::AnyClaimInto(int lane) const {
    for (int m : network_.movementsInto[size_t(lane)])
        if (holders_[size_t(m)] > 0) return true;
    return false;
}

// Metres from the car's front to the first point of its route ahead where its body would touch the
// body, looking as far as it needs to stop and a little more; kUnseen when the way is clear.
// `corner` is the distance from the obstacle's centre to its corners, worked out once a step.
float TrafficSim::ObstacleGap(int index, const TrafficObstacle& o, float corner) const {
    const TrafficCarState& car = cars_[size_t(index)];
    const float v = car.speed;
    const float range =
        std::min(driving_.lookahead, v * v / (2 * driving_.comfortBraking) + v * driving_.headway + 10);
    const Vec3 front = RoutePosition(car, 0);
    const float reach = corner + car.width;
    if (FlatLength(o.center - front) > range + reach) return kUnseen;
    const float touch = car.width / 2 + kObstacleClearance;
    // The route moves at most a metre per metre along it, and no point of the footprint lies further
    // than `corner` from its centre: a point `d` metres from the centre keeps the next d - corner - touch
    // metres of route clear, and those samples need no test.
    for (float a = 0; a <= range;) {
        const Vec3 p = RoutePosition(car, a);
        if (DistanceToFootprint(p, o) < touch) return a;
        const float clear = FlatLength(p - o.center) - corner - touch - kSkipMargin;
        a += clear >= 2 * kObstacleSample ? std::floor(clear / kObstacleSample) * kObstacleSample
                                          : kObstacleSample;
    }
    return kUnseen;
}

// The path `ahead` metres in front of the car's front bumper along its route, and how far along it.
std::pair<const TrafficPath*, float> TrafficSim::RouteAt(const TrafficCarState& car, float ahead) const {
    float s = car.s + ahead;
    int k = 0;
    while (k + 1 < car.routeLength && s > PathLength(car.route[size_t(k)]))
        s -= PathLength(car.route[size_t(k++)]);
    return {&network_.Path(car.route[size_t(k)]), s};
}

Vec3 TrafficSim::RoutePosition(const TrafficCarState& car, float ahead) const {
    const auto [path, s] = RouteAt(car, ahead);
    return path->At(s);
}

// The point `ahead` metres in front of the car's front bumper along its route, and the direction there.
Vec3 TrafficSim::RoutePoint(const TrafficCarState& car, float ahead, Vec3* direction) const {
    const auto [path, s] = RouteAt(car, ahead);
    *direction = path->DirectionAt(s);
    return path->At(s);
}

}  // namespace kr
