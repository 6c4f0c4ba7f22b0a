/*
 * Writes the missions down as rows of steps and finds the rows for a level, a marker and a stop
 * count. Small builder functions keep the rows short, and three tables cover the moment of a stop,
 * the time after its wait and the closing of the level. AtStop and ClosingFigures return
 * references into tables that are built on first use and kept until the program ends, while
 * AfterStop joins several rows and so returns a new list. The order of steps within a row is the
 * order in which callers receive them.
 */
#include "gameplay/MissionTable.h"

namespace kr {

namespace {

// Only AfterStop treats this value as a wildcard. AtStop compares counts exactly for a level that
// counts its stops, so a ParkingPoint row of level 7 or 8 there needs a real count.
constexpr int kAnyCount = 0;  // a row that applies whatever the parking count

// The ParkingPoint once a level needs it no more: out of the van's reach.
constexpr Pose kParked{{585.13f, 0, 783}, {0, 0, 0}};

// Each dog anchor stands beside one marker position, whatever the marker's rotation.
constexpr Pose kBeside585_335{{567.3f, 0.84f, 309.8f}, {0, 90, 0}};
constexpr Pose kBeside506_573{{530.94f, 0.84f, 571.9f}, {0, 0, 0}};  // also level 1's DeliveryPoint
constexpr Pose kBeside57_238{{64, 0.84f, 265.1f}, {0, 270, 0}};
constexpr Pose kBeside379_779{{348, 0.84f, 788.02f}, {0, 180, 0}};
constexpr Pose kBeside326_275{{326.18f, 0.84f, 303.09f}, {0, 270, 0}};
// The digits in these names are the marker's x and z, rounded: level 7 moves the ParkingPoint to
// 456.43 and 74.6, hence 456_75. A marker that is moved needs its dog anchor moved too.
constexpr Pose kBeside456_75{{486.53f, 0.84f, 72}, {0, 0, 0}};

// The members left out keep their defaults: dog 0, no object and a zero place.
MissionAction Do(MissionStep step) { return {step}; }
// Dogs are numbered from 0, so a van with three dogs uses 0, 1 and 2.
MissionAction Seat(int dog) { return {MissionStep::ShowVanDog, dog}; }
MissionAction Unseat(int dog) { return {MissionStep::HideVanDog, dog}; }
// The 0 only fills the dog member, which a move does not use. The name is kept as a bare pointer,
// so it must outlive the action; the string literals passed below do.
MissionAction MoveTo(const char* object, Pose place) { return {MissionStep::Move, 0, object, place}; }
MissionAction Load(Pose place) { return MoveTo("Load", place); }
MissionAction UnLoad(Pose place) { return MoveTo("UnLoad", place); }
MissionAction Parking(Pose place) { return MoveTo("ParkingPoint", place); }
MissionAction Delivery(Pose place) { return MoveTo("DeliveryPoint", place); }

constexpr auto kArrow = MissionStep::ClearArrow;
constexpr auto kShowLoad = MissionStep::ShowLoadDogs;
constexpr auto kShowUnload = MissionStep::ShowUnloadDogs;
constexpr auto kHideLoad = MissionStep::HideLoadDogs;
constexpr auto kHideUnload = MissionStep::HideUnloadDogs;
constexpr auto kWalkIn = MissionStep::WalkIn;
constexpr auto kWalkOutTwo = MissionStep::WalkOutTwo;
constexpr auto kWalkOutOne = MissionStep::WalkOutOne;
constexpr auto kHideWalk1 = MissionStep::HideWalk1;

// A level without a row here has no ParkingPoint stops. Setting the bool to true also changes how
// AtStop reads the level's ParkingPoint rows, which then need one row per count.
const ParkingRule kParkingRules[] = {
    {3, false, ParkingWait::ForDeliveryPoint}, {4, false, ParkingWait::ForDeliveryPoint},
    {5, false, ParkingWait::ForDeliveryPoint}, {6, false, ParkingWait::ForDeliveryPoint1},
    {7, true, ParkingWait::ForDeliveryPoint},  {8, true, ParkingWait::ForDeliveryPoint},
};

// AtStop returns the first row that fits, so a second row with the same level, marker and count
// would not be reached.
struct StopRow {
    int level;
    Marker marker;
    int parkingCount;
    MissionActions actions;
};

// The stops of every level in their order. A DeliveryPoint move closes the level when its walk ends.
const std::vector<StopRow>& StopRows() {
    using enum Marker;
    // clang-format off
    static const std::vector<StopRow> rows = {
        {1, DeliveryPoint, kAnyCount, {Do(kShowLoad), Load(kBeside506_573), Do(kWalkIn)}},
        {2, DeliveryPoint, kAnyCount, {Do(kShowUnload), UnLoad(kBeside585_335), Do(kWalkOutTwo)}},
        {3, ParkingPoint, kAnyCount, {Do(kArrow), Do(kShowLoad), Load(kBeside585_335), Do(kWalkIn)}},
        {3, DeliveryPoint, kAnyCount, {Do(kShowUnload), UnLoad(kBeside326_275), Do(kWalkOutTwo)}},
        {4, ParkingPoint, kAnyCount, {Do(kArrow), Do(kShowLoad), Load(kBeside506_573), Do(kWalkIn)}},
        {4, DeliveryPoint, kAnyCount, {Do(kShowUnload), UnLoad(kBeside57_238), Do(kWalkOutTwo)}},
        {5, ParkingPoint, kAnyCount, {Do(kArrow), Do(kShowLoad), Load(kBeside585_335), Do(kWalkIn)}},
        {5, DeliveryPoint, kAnyCount, {Do(kShowUnload), UnLoad(kBeside379_779), Do(kWalkOutTwo)}},
        {6, ParkingPoint, kAnyCount, {Do(kArrow)}},
        {7, ParkingPoint, 1, {Do(kShowLoad), Load(kBeside585_335), Do(kWalkIn)}},
        {7, ParkingPoint, 2, {Do(kShowUnload), Do(kArrow), UnLoad(kBeside456_75), Do(kWalkOutTwo)}},
        {7, DeliveryPoint, kAnyCount, {Do(kShowUnload), UnLoad(kBeside506_573), Do(kWalkOutOne)}},
        {8, ParkingPoint, 1, {Do(kShowLoad), Load(kBeside506_573), Do(kWalkIn)}},
        {8, ParkingPoint, 2, {Do(kShowUnload), UnLoad(kBeside585_335), Do(kHideWalk1), Do(kWalkOutOne)}},
        {8, ParkingPoint, 3, {Do(kShowUnload), Do(kArrow), UnLoad(kBeside57_238), Do(kWalkOutOne)}},
        {8, DeliveryPoint, kAnyCount, {Do(kShowUnload), UnLoad(kBeside379_779), Do(kWalkOutOne)}},
    };
    // clang-format on
    return rows;
}

// Unlike the stop rows, these add up: every row of the level that fits the count contributes its
// actions.
struct AfterStopRow {
    int level;
    int parkingCount;
    MissionActions actions;
};

// What the wait routine does once the van is free again. Rows for any count come first in their level,
// so they run before the row for the count. The walking dogs are hidden or reset before their group
// is hidden, while a lookup by name still finds them.
const std::vector<AfterStopRow>& AfterStopRows() {
    // The order of the rows matters for the seats. On level 7 after stop 2, the row for any count
    // seats dogs 0, 1 and 2, then the row for count 2 unseats 1 and 2, which leaves dog 0 aboard.
    // The other way round, all three would be seated again.
    constexpr auto kReset = MissionStep::ResetWalk2;
    // clang-format off
    static const std::vector<AfterStopRow> rows = {
        {3, kAnyCount, {Seat(0), Seat(1), Delivery({{325.6f, 0, 275.4f}, {0, 0, 0}}), Parking(kParked)}},
        {4, kAnyCount, {Seat(0), Seat(1), Delivery({{57.39f, 0, 237.66f}, {0, 90, 0}}), Parking(kParked)}},
        {5, kAnyCount, {Seat(0), Seat(1), Delivery({{379.1f, 0, 779}, {0, 90, 0}}), Parking(kParked)}},
        {6, kAnyCount, {Delivery({{507.7f, 0, 573.7f}, {0, 270, 0}}), Parking(kParked)}},
        {7, kAnyCount, {Seat(0), Seat(1), Seat(2), Do(MissionStep::ClearOnetime)}},
        {7, 1, {Parking({{456.43f, 0, 74.6f}, {0, 90, 0}})}},
        {7, 2, {Do(kHideWalk1), Do(kReset), Do(kHideUnload), Unseat(1), Unseat(2),
                Delivery({{506, 0, 573.3f}, {0, 270, 0}}), Parking(kParked)}},
        {8, kAnyCount, {Seat(0), Seat(1), Seat(2), Do(MissionStep::ClearOnetime)}},
        {8, 1, {Parking({{585.13f, 0, 334.88f}, {0, 90, 0}})}},
        {8, 2, {Do(kReset), Do(kHideUnload), Unseat(2), Parking({{57.39f, 0, 237.66f}, {0, 90, 0}})}},
        {8, 3, {Do(kReset), Do(kHideUnload), Unseat(1), Unseat(2),
                Delivery({{379.1f, 0, 779}, {0, 270, 0}}), Parking(kParked)}},
    };
    // clang-format on
    return rows;
}

struct ClosingRow {
    int level;
    MissionActions actions;
};

// How the figures stand when the level is won.
const std::vector<ClosingRow>& ClosingRows() {
    // Declared before the rows because they copy it while they are being built. On level 7 dog 1
    // has already been unseated after stop 2, so dog 0 is the one that leaves here.
    static const MissionActions dropOffOfTwo = {Do(kHideUnload), Unseat(0), Unseat(1)};
    static const std::vector<ClosingRow> rows = {
        {1, {Do(kHideLoad), Seat(0), Seat(1)}},
        {2, dropOffOfTwo},
        {3, dropOffOfTwo},
        {4, dropOffOfTwo},
        {5, dropOffOfTwo},
        {7, dropOffOfTwo},
        {8, {Do(kHideUnload), Unseat(0), Unseat(1), Unseat(2)}},
    };
    return rows;
}

// Gives the lookups something lasting to refer to when no row fits, so a caller can loop over the
// result without a null check.
const MissionActions kNothing;

}  // namespace

const ParkingRule* MissionTable::Parking(int level) {
    for (const auto& rule : kParkingRules)
        if (rule.level == level) return &rule;
    return nullptr;
}

// The count matters only at the ParkingPoint of a level that counts its stops. Level 8 with count
// 2 gets the row that unloads one dog, and count 4 gets the empty list. Level 3 gets its single
// ParkingPoint row for any count. At a DeliveryPoint no rule is looked up, so the count is ignored
// there.
const MissionActions& MissionTable::AtStop(int level, Marker marker, int parkingCount) {
    const ParkingRule* rule = marker == Marker::ParkingPoint ? Parking(level) : nullptr;
    bool counted = rule && rule->countsStops;
    for (const auto& row : StopRows()) {
        if (row.level != level || row.marker != marker) continue;
        if (!counted || row.parkingCount == parkingCount) return row.actions;
    }
    return kNothing;
}

// Collects actions in table order. Level 7 with count 1 gives five: three seats, ClearOnetime and
// the move of the ParkingPoint. Levels 3 to 6 have only rows for any count, so the number passed
// makes no difference to them.
MissionActions MissionTable::AfterStop(int level, int parkingCount) {
    MissionActions out;
    for (const auto& row : AfterStopRows()) {
        if (row.level != level) continue;
        if (row.parkingCount == kAnyCount || row.parkingCount == parkingCount)
            out.insert(out.end(), row.actions.begin(), row.actions.end());
    }
    return out;
}

// A level has at most one closing row, so the first match is the whole answer.
const MissionActions& MissionTable::ClosingFigures(int level) {
    for (const auto& row : ClosingRows())
        if (row.level == level) return row.actions;
    return kNothing;
}

}  // namespace kr
