// Making room for a body that appears on the road (the van put at its start place): cars in its way,
// from beside it to a stretch ahead of it, are taken off and set down far away, at rest.
#include <algorithm>
#include <cmath>

#include "traffic/traffic_sim.h"

namespace kr {
namespace {

constexpr float kBesideMargin =
    0.5f;  // metres between a car's side and the body's for it to count as in the way
constexpr float kSpotSpacing = 14;

}  // namespace

bool TrafficSim::InTheWay(int index, const TrafficObstacle& body, float ahead) const {
    const TrafficCarState& car = cars_[size_t(index)];
    const Vec3 right{body.forward.z, 0, -body.forward.x};
    const Vec3 rel = PoseOf(index).position - body.center;
    const float along = Dot(rel, body.forward), across = Dot(rel, right);
    const bool alongside =
        along > -(body.halfLength + car.length / 2) && along < body.halfLength + ahead + car.length / 2;
    return alongside && std::fabs(across) < body.halfWidth + car.width / 2 + kBesideMargin;
}

void TrafficSim::SetDown(int index, int lane, float distance) {
    TrafficCarState& car = cars_[size_t(index)];
    if (car.claimAhead >= 0) --holders_[size_t(car.claimAhead)];
    if (car.claimBehind >= 0) --holders_[size_t(car.claimBehind)];
    TrafficCarState fresh;
    fresh.length = car.length;
    fresh.width = car.width;
    fresh.route[0] = lane;
    fresh.routeLength = 1;
    fresh.s = distance;
    ExtendRoute(fresh);
    car = fresh;
}

bool TrafficSim::SpotFree(int lane, float distance, float length) const {
    return std::none_of(cars_.begin(), cars_.end(), [&](const TrafficCarState& other) {
        if (other.route[0] != lane && other.previous != lane) return false;
        const float otherS = other.route[0] == lane ? other.s : other.s + PathLength(lane);
        return !(distance - length >= otherS + driving_.minGap ||
                 otherS - other.length >= distance + driving_.minGap);
    });
}

int TrafficSim::MakeRoom(const TrafficObstacle& body, float ahead, float farAway) {
    std::vector<int> inTheWay;
    for (int i = 0; i < carCount(); ++i)
        if (InTheWay(i, body, ahead)) inTheWay.push_back(i);
    if (inTheWay.empty()) return 0;
    int moved = 0;
    const auto spots = SpawnSpots(TrafficCarState{}.length, kSpotSpacing);
    size_t next = 0;
    for (int index : inTheWay) {
        const float length = cars_[size_t(index)].length;
        for (; next < spots.size(); ++next) {
            const auto [lane, distance] = spots[next];
            const Vec3 at = network_.lanes[size_t(lane)].At(distance);
            if ((at - body.center).Length() < farAway || !SpotFree(lane, distance, length)) continue;
            SetDown(index, lane, distance);
            ++moved;
            ++next;
            break;
        }
    }
    return moved;
}

}  // namespace kr
