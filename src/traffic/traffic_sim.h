#pragma once
// The traffic itself, free of the engine: cars on the compiled lane graph, each step choosing an
// acceleration (car-following with a smooth approach to whatever it must stop for) and then moving.
//
// A car reserves (claims) its way through the next junction before it gets there: only the first car of a
// lane may claim, only when its light lets it go, no car holds a way that crosses or merges with it,
// and the lane it leads to has room for it. It keeps the claim until its rear has left the junction, so
// no two cars are ever in a junction on crossing ways.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "traffic/traffic_dice.h"
#include "traffic/traffic_network.h"
#include "traffic/traffic_path.h"
#include "traffic/traffic_signals.h"

namespace kr {

// Something physics moves (the van), seen from above: a rectangle and its velocity.
struct TrafficObstacle {
    Vec3 center;
    Vec3 forward{0, 0, 1};  // unit, on the ground
    float halfLength = 0.5f, halfWidth = 0.5f;
    Vec3 velocity;
};

// Metres from `p` to the obstacle's rectangle on the ground; 0 inside it.
float DistanceToFootprint(Vec3 p, const TrafficObstacle& o);

struct TrafficDriving {
    float cruiseSpeed = 10;     // m/s
    float acceleration = 1.5f;  // m/s², gentle pulling away
    float comfortBraking = 2.5f;
    float hardBraking = 8;   // never more than this, even for a van that cuts in
    float amberBraking = 3;  // at amber a car stops when it can with no more than this
    float minGap = 2;        // metres kept to the car ahead at rest
    float headway = 1.2f;    // seconds kept to the car ahead in motion
    float lookahead = 60;    // metres a driver looks ahead along the route
    // Held up by a body standing in its lane (the van), a driver waits this far back, so there is room to
    // pull out; honks after `honkAfter` seconds, and after `passAfter` slides into the next lane the same
    // way when that lane is free, over `laneChange` metres of travel.
    float standOff = 5.5f;
    float honkAfter = 3;
    float passAfter = 4.5f;
    float laneChange = 7.5f;
    float passHeadway = 3;  // seconds of a coming car's travel kept free behind the place it pulls into
};

struct TrafficCarState {
    static constexpr int kRoute = 5;
    std::array<int, kRoute> route{};  // paths: the one the front is on, then those ahead
    int routeLength = 0;
    int previous = -1;  // the path before, where the rear may still be
    float s = 0;        // the front bumper, metres along route[0]
    float speed = 0;
    float length = 4.4f, width = 1.8f;
    int claimAhead = -1;    // the movement reserved at the next junction
    int claimBehind = -1;   // the movement the car is on, or whose junction its rear is still in
    float heldSeconds = 0;  // standing behind a body in its lane
    bool honked = false;
    // Sliding over from another lane: the lane left, where the car stands on it (its s there minus s
    // here), the offset from the new lane to the old at the change, and the metres of slide to go.
    int shiftFrom = -1;
    float shiftFromOffset = 0;
    Vec3 shiftOffset;
    float shiftLeft = 0;
};

struct TrafficPose {
    Vec3 position;  // centre of the car on the ground
    Vec3 forward;
};

// Everything a car's pose follows from: while it stays the same, so does the pose (a car waiting at a
// light need not be moved again).
struct TrafficPoseKey {
    int path = -1, previous = -1;
    float s = 0, length = 0, shiftLeft = 0;
    Vec3 shiftOffset;
    friend bool operator==(const TrafficPoseKey&, const TrafficPoseKey&) = default;
};

// The pieces of path a car's front and rear were on when its pose was last looked up. A car moves a
// little a step, so the next look-up mostly finds both where they were, without searching the paths.
struct TrafficPoseHint {
    uint64_t graph = 0;  // the road graph the paths are numbers in
    int frontPath = -1, rearPath = -1;
    TrafficPiece front, rear;
};

class TrafficSim {
public:
    // Compiles the graph; on a fault keeps the previous network and sets `error`. Cars are removed.
    bool SetGraph(const TrafficGraph& graph, std::string* error);
    bool hasNetwork() const { return !network_.lanes.empty(); }
    const TrafficNetwork& network() const { return network_; }
    // Route choices and the lights' offsets follow the seed.
    void Seed(uint32_t seed);
    void SetDriving(const TrafficDriving& driving) { driving_ = driving; }
    const TrafficDriving& driving() const { return driving_; }
    void SetSignalTiming(SignalTiming timing) {
        signals_.SetTiming(timing);
        lightsStale_ = true;
    }
    const TrafficSignals& signals() const { return signals_; }

    // A car at rest with its front `distance` metres along `lane`. Its index, or -1 with `error` set.
    int AddCar(int lane, float distance, float length, float width, std::string* error);
    // Removes car `index`; later cars move down one index.
    void RemoveCar(int index);
    int carCount() const { return int(cars_.size()); }
    const TrafficCarState& car(int index) const { return cars_[size_t(index)]; }
    TrafficPose PoseOf(int index) const {
        TrafficPoseHint none;
        return PoseOf(index, none);
    }
    // The same pose, to the bit, looked up from the pieces `hint` holds where it can; `hint` is left
    // holding the pieces of this pose. The hint of one car for the next look-up of the same car.
    TrafficPose PoseOf(int index, TrafficPoseHint& hint) const;
    // Asked of every car every step, so worked out where asked.
    TrafficPoseKey PoseKeyOf(int index) const {
        const TrafficCarState& car = cars_[size_t(index)];
        return {car.route[0], car.previous, car.s, car.length, car.shiftLeft, car.shiftOffset};
    }
    // The lane the car's front is on; -1 inside a junction.
    int LaneOf(int index) const {
        const int path = cars_[size_t(index)].route[0];
        return network_.IsMovement(path) ? -1 : path;
    }

    // Places on the lanes, `spacing` metres apart and clear of the ends, in an order shuffled by the seed.
    std::vector<std::pair<int, float>> SpawnSpots(float carLength, float spacing) const;

    // One step of `dt` seconds.
    void Step(double dt, const std::vector<TrafficObstacle>& obstacles);

    // A body just put on the road: every car beside it or up to `ahead` metres in front of it, in its
    // way, is set down at rest on a free place at least `farAway` metres from it. How many were moved.
    int MakeRoom(const TrafficObstacle& body, float ahead, float farAway);

    // Horns so far, and where the last one was.
    uint64_t honks() const { return honks_; }
    Vec3 lastHonk() const { return lastHonk_; }

private:
    struct Plan {
        float acceleration = 0;  // towards the wanted speed; the brake is added when planned
        float brake = 0;
        float limit = 1e9f;       // metres the front may move at most this step
        bool heldByBody = false;  // a standing body in its lane keeps it standing
    };
    struct Leader {
        float gap = 1e9f;  // from this car's front to the leader's rear
        float speed = 0;
    };
    // The route as far as the driver looks: route[k] for k < count starts within the lookahead, and
    // start[k] is the metres from the car's front to the start of route[k] (start[count] too).
    struct RouteAhead {
        int count = 0;
        std::array<float, TrafficCarState::kRoute + 1> start{};
    };
    // What planning reads of a car on a path, copied once a step so the cars of a path are read in a row:
    // nothing of it changes while the cars plan.
    struct CarOnPath {
        int index = 0;
        float s = 0, length = 0, speed = 0;
    };
    // A car on a way through a junction with its rear this close to the stop line still counts for the
    // cars behind on the lane it turned off.
    static bool NearTheLine(const CarOnPath& car) { return !(car.s - car.length > kSiblingTail); }
    static constexpr float kSiblingTail = 2;
    // A car on one of a lane's ways through its junction with its rear still at the stop line, by lane:
    // the lane's other cars count it as ahead. `path` is the way it is on.
    struct TurningTail {
        int path = 0;
        float s = 0, length = 0, speed = 0;
    };
    // A car's claim on a way into a lane it is not on, and the room it takes at the start of that lane.
    struct ClaimOnExit {
        int index = 0;
        float room = 0;
    };
    // traffic_drive.cpp: what one car does this step.
    Plan PlanCar(int index, const std::vector<TrafficObstacle>& obstacles);
    RouteAhead LookAhead(const TrafficCarState& car) const;
    Leader FindLeader(int index, const RouteAhead& ahead) const;
    void JunctionAhead(int index, const RouteAhead& ahead, const Leader& leader, Plan& plan);
    bool MayEnter(int index, int movement, float distance) const;
    bool MustStop(int index, int movement, float distance) const;
    bool RoomOnExit(int index, int movement) const;
    bool AnyClaimInto(int lane) const;
    float ObstacleGap(int index, const TrafficObstacle& obstacle, float corner) const;
    // Whether the car's front is sure to be further than `distance` from `p` on the ground, told from the
    // box round the path the front is on, without finding the front itself. The metre of margin is far
    // more than the rounding of either distance for any city smaller than a thousand kilometres.
    bool OutOfReach(const TrafficCarState& car, Vec3 p, float distance) const {
        const int path = car.route[0];
        if (!(car.s >= 0 && car.s <= PathLength(path))) return false;
        const float beyond = distance + 1;
        return network_.pathBoxes[size_t(path)].SquaredDistance(p) > beyond * beyond;
    }
    float DesiredSpeed(const TrafficCarState& car, const RouteAhead& ahead) const;
    float Brake(float speed, float gap, float closing) const;
    void Constrain(Plan& plan, float speed, float gap, float closing, float hardGap) const;
    Vec3 RoutePoint(const TrafficCarState& car, float ahead, Vec3* direction) const;
    Vec3 RoutePosition(const TrafficCarState& car, float ahead) const;
    std::pair<const TrafficPath*, float> RouteAt(const TrafficCarState& car, float ahead) const;

    // traffic_pass.cpp: waiting behind a body, honking, and pulling out into the next lane. A car no
    // longer held up starts its patience afresh.
    static void StopWaiting(TrafficCarState& car) {
        car.heldSeconds = 0;
        car.honked = false;
    }
    void WaitBehindBody(int index, double dt, const std::vector<TrafficObstacle>& obstacles);
    bool TryPass(int index, const std::vector<TrafficObstacle>& obstacles);
    int NeighbourLane(int lane) const;
    bool LaneFree(int index, int lane, float s) const;
    bool SlideClear(const TrafficCarState& car, int lane, float s,
                    const std::vector<TrafficObstacle>& obstacles) const;
    Vec3 ShiftAt(const TrafficCarState& car, float travelled) const;

    // traffic_room.cpp: clearing the way of a body put on the road.
    bool InTheWay(int index, const TrafficObstacle& body, float ahead) const;
    bool SpotFree(int lane, float distance, float length) const;
    void SetDown(int index, int lane, float distance);

    // traffic_sim.cpp: bookkeeping.
    void IndexCars();
    void IndexTurningTails();
    void ShowLightsToMovements();
    void Move(int index, const Plan& plan, double dt);
    void Enter(TrafficCarState& car, int path);
    void ExtendRoute(TrafficCarState& car);
    void Claim(int index, int movement);
    void GiveUpClaim(int index);
    void ListClaim(int index, int movement);
    float RoomTaken(const TrafficCarState& car) const { return car.length + driving_.minGap; }
    void ReleaseBehind(TrafficCarState& car);
    float PathLength(int path) const { return network_.pathLengths[size_t(path)]; }
    // The point `s` metres along `path`, from `piece` when it is a piece of that path holding `s`;
    // otherwise found on the path, and `piece` (with `piecePath`) becomes the piece it is on.
    Vec3 PointOn(int path, float s, int& piecePath, TrafficPiece& piece) const {
        return path == piecePath && piece.Holds(s) ? piece.At(s) : FindPointOn(path, s, piecePath, piece);
    }
    Vec3 FindPointOn(int path, float s, int& piecePath, TrafficPiece& piece) const;

    TrafficNetwork network_;
    uint64_t graphs_ = 0;  // road graphs taken so far: a pose hint of an earlier one is stale
    TrafficSignals signals_;
    TrafficDriving driving_;
    TrafficDice dice_{1};
    uint32_t seed_ = 1;
    std::vector<TrafficCarState> cars_;
    std::vector<int> holders_;                        // per movement: cars holding a claim on it
    std::vector<std::vector<CarOnPath>> carsOnPath_;  // per path: the cars whose front is on it, by index
    std::vector<int> touchedPaths_;
    std::vector<std::vector<TurningTail>> turningTails_;  // per lane, in the order of its ways, then by index
    std::vector<int> tailLanes_;
    // Per movement: the light of its approach, worked out again only when its junction's lights changed.
    std::vector<SignalState> movementLights_;
    std::vector<std::vector<int>> movementsAt_;  // per junction
    uint64_t lightsShown_ = 0;
    bool lightsStale_ = true;
    std::vector<int> shifting_;  // cars still sliding out of another lane
    // Per lane: the claims on ways into it, by car index, of the cars not on it. Listed when the step
    // begins and kept as cars claim and give up while they plan.
    std::vector<std::vector<ClaimOnExit>> claimsInto_;
    std::vector<int> claimedLanes_;
    std::vector<Plan> plans_;
    std::vector<int> held_;               // the cars of the step held up by a body in their lane, by index
    std::vector<float> obstacleCorners_;  // per obstacle of the step: centre to corner, in metres
    // What the brake divides a car's speed times its closing speed by: 2√(acceleration × comfortBraking),
    // worked out once a step from the driving in force.
    float brakeScale_ = 1;
    uint64_t honks_ = 0;
    Vec3 lastHonk_;
};

// Asked of every moving car every step by the manager, so built into it.
[[gnu::always_inline]] inline TrafficPose TrafficSim::PoseOf(int index, TrafficPoseHint& hint) const {
    if (hint.graph != graphs_) hint = {graphs_, -1, -1, {}, {}};
    const TrafficCarState& car = cars_[size_t(index)];
    Vec3 front = PointOn(car.route[0], car.s, hint.frontPath, hint.front);
    const float rearS = car.s - car.length;
    Vec3 rear = rearS >= 0 || car.previous < 0
                    ? PointOn(car.route[0], rearS, hint.rearPath, hint.rear)
                    : PointOn(car.previous, PathLength(car.previous) + rearS, hint.rearPath, hint.rear);
    if (car.shiftLeft > 0) {
        // Sliding over: front and rear each still part of the way towards the lane left.
        const float travelled = driving_.laneChange - car.shiftLeft;
        front = front + ShiftAt(car, travelled);
        rear = rear + ShiftAt(car, travelled - car.length);
    }
    return {(front + rear) * 0.5f, (front - rear).Normalized()};
}

}  // namespace kr
