// A car held up by a body standing in its lane (the van, parked across it or stopped at a marker): it
// waits back far enough to pull out, honks once after a while, and when the next lane the same way is
// free, slides over into it and drives on. It never pulls out into a car or a body.
#include <algorithm>
#include <cmath>

#include "traffic/traffic_sim.h"

namespace kr {
namespace {

constexpr float kParallel = 0.95f;      // lanes whose directions agree this well run side by side
constexpr float kNeighbourReach = 6;    // metres between the centre-lines of neighbouring lanes at most
constexpr float kSlideSample = 0.5f;    // metres between the poses checked along a slide
constexpr float kBodyClearance = 0.3f;  // metres kept from a body while sliding past it
constexpr float kClearAhead = 25;       // metres of the new lane that must be free of bodies

float Smooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

// Metres along a straight lane of the point nearest `p`.
float Along(const TrafficPath& lane, Vec3 p) {
    const Vec3 a = lane.At(0), dir = lane.DirectionAt(0);
    return Dot(Vec3{p.x - a.x, 0, p.z - a.z}, dir);
}

}  // namespace

void TrafficSim::WaitBehindBody(int index, double dt, const std::vector<TrafficObstacle>& obstacles) {
    TrafficCarState& car = cars_[size_t(index)];
    car.heldSeconds += float(dt);
    if (!car.honked && car.heldSeconds >= driving_.honkAfter) {
        car.honked = true;
        ++honks_;
        lastHonk_ = PoseOf(index).position;
    }
    if (car.heldSeconds >= driving_.passAfter && TryPass(index, obstacles)) {
        car.heldSeconds = 0;
        car.honked = false;
    }
}

Vec3 TrafficSim::ShiftAt(const TrafficCarState& car, float travelled) const {
    return car.shiftOffset * (1 - Smooth(travelled / std::max(driving_.laneChange, 0.1f)));
}

// The lane beside `lane`, one rank over, between the same junctions and the same way; -1 when none.
int TrafficSim::NeighbourLane(int lane) const {
    const TrafficLaneDef& l = network_.laneDefs[size_t(lane)];
    const Vec3 dir = (l.end - l.start).Normalized();
    for (size_t o = 0; o < network_.laneDefs.size(); ++o) {
        const TrafficLaneDef& other = network_.laneDefs[o];
        if (int(o) == lane || other.fromJunction != l.fromJunction || other.toJunction != l.toJunction)
            continue;
        if (std::abs(other.rank - l.rank) != 1 ||
            Dot((other.end - other.start).Normalized(), dir) < kParallel)
            continue;
        const Vec3 d = other.start - l.start;
        const float sideways = std::fabs(d.x * dir.z - d.z * dir.x);
        if (sideways < kNeighbourReach) return int(o);
    }
    return -1;
}

// No car on `lane` (or sliding out of it, or about to come onto it from a junction) stands within the
// car's length and gap of `s`, nor comes up from behind too fast to stop for it.
bool TrafficSim::LaneFree(int index, int lane, float s) const {
    const TrafficCarState& car = cars_[size_t(index)];
    for (int j = 0; j < carCount(); ++j) {
        if (j == index) continue;
        const TrafficCarState& other = cars_[size_t(j)];
        float front;
        const int path = other.route[0];
        if (path == lane) {
            front = other.s;
        } else if (other.shiftFrom == lane) {
            front = other.s + other.shiftFromOffset;
        } else if (network_.IsMovement(path) &&
                   network_.movements[size_t(network_.MovementOf(path))].toLane == lane) {
            front = other.s - PathLength(path);
        } else {
            continue;
        }
        const bool ahead = front - other.length >= s + driving_.minGap;
        const bool behind = front + driving_.minGap + other.speed * driving_.passHeadway <= s - car.length;
        if (!ahead && !behind) return false;
    }
    return true;
}

// Every pose of the slide from where the car stands into `lane` at `s`, and the new lane ahead, keep clear
// of every body.
bool TrafficSim::SlideClear(const TrafficCarState& car, int lane, float s,
                            const std::vector<TrafficObstacle>& obstacles) const {
    const TrafficPath& path = network_.lanes[size_t(lane)];
    const float reach = car.width / 2 + kBodyClearance;
    for (const TrafficObstacle& o : obstacles) {
        for (float a = 0; a <= driving_.laneChange + car.length; a += kSlideSample) {
            const Vec3 front = path.At(s + a) + ShiftAt(car, a);
            const Vec3 rear = path.At(s + a - car.length) + ShiftAt(car, a - car.length);
            for (float t : {0.0f, 0.5f, 1.0f})
                if (DistanceToFootprint(front + (rear - front) * t, o) < reach) return false;
        }
        for (float a = 0; a <= kClearAhead; a += 1)
            if (DistanceToFootprint(path.At(s + a), o) < reach) return false;
    }
    return true;
}

bool TrafficSim::TryPass(int index, const std::vector<TrafficObstacle>& obstacles) {
    TrafficCarState& car = cars_[size_t(index)];
    const int from = car.route[0];
    if (network_.IsMovement(from) || car.shiftLeft > 0 || car.claimBehind >= 0) return false;
    const int lane = NeighbourLane(from);
    if (lane < 0) return false;
    const TrafficPath& path = network_.lanes[size_t(lane)];
    const Vec3 front = network_.Path(from).At(car.s);
    const float s = Along(path, front);
    // Room to finish the slide before the stop line, and the rear on the lane too.
    if (s < car.length + 1 || s + driving_.laneChange + car.length > path.length()) return false;
    TrafficCarState moved = car;
    moved.shiftOffset = front - path.At(s);
    moved.shiftOffset.y = 0;
    if (!LaneFree(index, lane, s) || !SlideClear(moved, lane, s, obstacles)) return false;
    if (car.claimAhead >= 0) --holders_[size_t(car.claimAhead)];
    car.claimAhead = -1;
    car.shiftOffset = moved.shiftOffset;
    car.shiftFrom = from;
    car.shiftFromOffset = car.s - s;
    car.shiftLeft = driving_.laneChange;
    car.route[0] = lane;
    car.routeLength = 1;
    car.s = s;
    car.previous = -1;
    ExtendRoute(car);
    return true;
}

}  // namespace kr
