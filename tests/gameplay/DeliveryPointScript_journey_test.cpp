// Every level played from its first marker to the win: at each stop the van is held and the controls
// hidden, the right dog group stands at the right anchor, and when the stop is over the van is free, the
// dogs seated and the markers placed for the next leg.
#include <optional>
#include <vector>

#include "gameplay/DeliveryPointScript_fixture.h"

namespace kr::testing {
namespace {

// Plays each level as one parameterised test driven by a table of legs. A leg names the marker to
// enter, the state expected at that instant and the state expected once its hold has run out. The
// test starts the level and plays the legs in order on one scene, so seated dogs, marker places
// and the stop count carry over from leg to leg. A parking stop must free the van without a win;
// the closing stop must win and keep it held. Entries are handed over directly, so a misplaced
// marker shows up only in the position checks, never as a missed stop.
enum Group { kNoDogs, kLoad, kUnload };

// Local places of the walking dogs inside their group.
constexpr Vec3 kWalk1Start{-9.77f, 0.097f, 2};  // where the fixture puts walk1
// Must match what DogGroup sets up. A leg that lists this as its outcome expects the second walker
// to end where it began, as at level 7's second stop.
constexpr Vec3 kWalk2Start{-9.77f, 0.097f, 1};
// The In places end a loading stop, the Out places an unloading one. They are local to the group,
// so the same values hold at every anchor.
constexpr Vec3 kWalk1In{-7.76f, 0.17f, 0.76f};
constexpr Vec3 kWalk2In{-9.53f, 0.04f, 1.17f};
constexpr Vec3 kWalk1Out{-12, -0.57f, 2.04f};
constexpr Vec3 kWalk2Out{-12, -0.57f, 1};

// Where ParkingPoint must stand after the last parking stop of levels 3 to 8.
constexpr Pose kParked{{585.13f, 0, 783}, {0, 0, 0}};

// One stop: what to enter, what must hold at once, and what must hold after the wait. The seated
// bits and the count are running totals for the level, not changes made by this stop.
struct Leg {
    const char* marker;
    Group group;                // the group that walks at this stop
    // Not read when the group is kNoDogs.
    Pose anchor;                // where that group stands
    int parkingCount;           // after the entry
    bool arrow;                 // arrowFollow after the entry
    // Checked to the frame: still waiting one frame earlier, over on the frame itself.
    double hold;                // seconds until the van is free again, or until the win
    int seated;                 // VanDogs shown afterwards, as bits 0, 1, 2
    // An empty value demands that the walker is hidden, unlike the two optionals below, where
    // empty means no check.
    std::optional<Vec3> walk1;  // the group's walk1 afterwards: its place, or hidden (nullopt)
    Vec3 walk2;                 // the group's walk2 afterwards
    // Empty means the marker's place is not checked after this leg, not that it must have stayed
    // put.
    std::optional<Pose> parkingAfter;
    std::optional<Pose> deliveryAfter;
};

struct Journey {
    int level;
    Pose first;  // the first marker, as the level set-up places it
    std::vector<Leg> legs;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Journey's namespace;
// without it a failing parameter would be printed as raw bytes.
void PrintTo(const Journey& journey, std::ostream* os) { *os << "level " << journey.level; }

const char* const P = "ParkingPoint";
const char* const D = "DeliveryPoint";

// The table is a function-local static, built on the first call, so test registration can't reach
// it before it exists.
const std::vector<Journey>& Journeys() {
    // The numbers in these names are the rounded x and z of the stop, not of the pose: at585_335
    // serves the marker at 585.13, 334.88 but puts the dogs at 567.3, 309.8.
    const Pose at585_335{{567.3f, 0.84f, 309.8f}, {0, 90, 0}};
    const Pose at506_573{{530.94f, 0.84f, 571.9f}, {0, 0, 0}};
    const Pose at57_238{{64, 0.84f, 265.1f}, {0, 270, 0}};
    const Pose at379_779{{348, 0.84f, 788.02f}, {0, 180, 0}};
    const Pose at326_275{{326.18f, 0.84f, 303.09f}, {0, 270, 0}};
    const Pose at456_75{{486.53f, 0.84f, 72}, {0, 0, 0}};
    // Fills the anchor of level 6's legs, which show no dogs.
    const Pose none{};
    // The next places of ParkingPoint in levels 7 and 8, where one marker serves several stops in
    // turn.
    const Pose parkingAt456_75{{456.43f, 0, 74.6f}, {0, 90, 0}};
    const Pose parkingAt585_335{{585.13f, 0, 334.88f}, {0, 90, 0}};
    const Pose parkingAt57_238{{57.39f, 0, 237.66f}, {0, 90, 0}};
    // clang-format off
    static const std::vector<Journey> journeys = {
        {1, {{540, 0.05f, 573.3f}, {0, 270, 0}}, {
            {D, kLoad, at506_573, 0, false, 3, 0b011, kWalk1In, kWalk2In, {}, {}}}},
        {2, {{585.13f, 0, 334.88f}, {0, 270, 0}}, {
            {D, kUnload, at585_335, 0, false, 3, 0b000, kWalk1Out, kWalk2Out, {}, {}}}},
        {3, {{585.13f, 0, 334.88f}, {0, 270, 0}}, {
            {P, kLoad, at585_335, 0, false, 3, 0b011, kWalk1In, kWalk2In, kParked,
             Pose{{325.6f, 0, 275.4f}, {0, 0, 0}}},
            {D, kUnload, at326_275, 0, false, 3, 0b000, kWalk1Out, kWalk2Out, {}, {}}}},
        {4, {{506, 0, 573.3f}, {0, 270, 0}}, {
            {P, kLoad, at506_573, 0, false, 3, 0b011, kWalk1In, kWalk2In, kParked,
             Pose{{57.39f, 0, 237.66f}, {0, 90, 0}}},
            {D, kUnload, at57_238, 0, false, 3, 0b000, kWalk1Out, kWalk2Out, {}, {}}}},
        {5, {{585.13f, 0, 334.88f}, {0, 270, 0}}, {
            {P, kLoad, at585_335, 0, false, 3, 0b011, kWalk1In, kWalk2In, kParked,
             Pose{{379.1f, 0, 779}, {0, 90, 0}}},
            {D, kUnload, at379_779, 0, false, 3, 0b000, kWalk1Out, kWalk2Out, {}, {}}}},
        {6, {{552.78f, 0, 525.19f}, {0, 0, 0}}, {
            {P, kNoDogs, none, 0, false, 1, 0b000, kWalk1Start, kWalk2Start, kParked,
             Pose{{507.7f, 0, 573.7f}, {0, 270, 0}}},
            {D, kNoDogs, none, 0, false, 0.5, 0b000, kWalk1Start, kWalk2Start, {}, {}}}},
        {7, {{585.13f, 0, 334.88f}, {0, 270, 0}}, {
            {P, kLoad, at585_335, 1, true, 3, 0b111, kWalk1In, kWalk2In, parkingAt456_75, {}},
            {P, kUnload, at456_75, 2, false, 3, 0b001, std::nullopt, kWalk2Start, kParked,
             Pose{{506, 0, 573.3f}, {0, 270, 0}}},
            {D, kUnload, at506_573, 2, false, 3, 0b000, std::nullopt, kWalk2Out, {}, {}}}},
        {8, {{506, 0, 573.3f}, {0, 90, 0}}, {
            {P, kLoad, at506_573, 1, true, 3, 0b111, kWalk1In, kWalk2In, parkingAt585_335, {}},
            {P, kUnload, at585_335, 2, true, 3, 0b011, std::nullopt, kWalk2Start, parkingAt57_238, {}},
            {P, kUnload, at57_238, 3, false, 3, 0b001, std::nullopt, kWalk2Start, kParked,
             Pose{{379.1f, 0, 779}, {0, 270, 0}}},
            {D, kUnload, at379_779, 3, false, 3, 0b000, std::nullopt, kWalk2Out, {}, {}}}},
    };
    // clang-format on
    return journeys;
}

class MissionJourney : public MissionScene, public ::testing::WithParamInterface<Journey> {
protected:
    // Null for kNoDogs, which lets ExpectAtEntry skip the anchor and animation checks.
    GameObject* GroupObject(Group g) const {
        return g == kLoad ? loadDogs : g == kUnload ? unloadDogs : nullptr;
    }

    // Runs straight after Enter with no frame stepped, so everything here must be done inside the
    // trigger call itself.
    void ExpectAtEntry(const Leg& leg) {
        EXPECT_TRUE(Held());
        EXPECT_FALSE(ControlsShown());
        EXPECT_EQ(loadDogs->activeSelf(), leg.group == kLoad);
        EXPECT_EQ(unloadDogs->activeSelf(), leg.group == kUnload);
        if (GameObject* group = GroupObject(leg.group)) {
            ExpectNear(group->transform().localPosition(), leg.anchor.position, "anchor position");
            ExpectAngles(group->transform().eulerAngles(), leg.anchor.rotation, "anchor rotation");
            // Both groups own a child of this name, so the search starts from the group that
            // should be showing.
            EXPECT_TRUE(group->FindChild("German_Shepherd_walk2")->GetComponent<Animation>()->isPlaying());
        }
        EXPECT_EQ(GameManager::Instance().ParkingCount, leg.parkingCount);
        EXPECT_EQ(GameManager::Instance().arrowFollow, leg.arrow);
    }

    // Leaves out whether the van is held, because that differs between a parking stop and the
    // closing one; the callers check it.
    void ExpectAfter(const Leg& leg) {
        EXPECT_EQ(Seated(), leg.seated);
        EXPECT_TRUE(ControlsShown());
        EXPECT_FALSE(loadDogs->activeSelf());
        // Index into walk1 and walk2 as the fixture fills them. kNoDogs also yields 1, but the
        // next condition keeps it from being used.
        int side = leg.group == kLoad ? 0 : 1;
        if (leg.group != kNoDogs) {
            EXPECT_EQ(walk1[side]->activeSelf(), leg.walk1.has_value());
            if (leg.walk1) ExpectNear(walk1[side]->transform().localPosition(), *leg.walk1, "walk1");
            ExpectNear(walk2[side]->transform().localPosition(), leg.walk2, "walk2");
        }
        if (leg.parkingAfter) {
            ExpectNear(parking->transform().localPosition(), leg.parkingAfter->position,
                       "ParkingPoint position");
            ExpectAngles(parking->transform().eulerAngles(), leg.parkingAfter->rotation,
                         "ParkingPoint rotation");
        }
        if (leg.deliveryAfter) {
            ExpectNear(delivery->transform().localPosition(), leg.deliveryAfter->position,
                       "DeliveryPoint position");
            ExpectAngles(delivery->transform().eulerAngles(), leg.deliveryAfter->rotation,
                         "DeliveryPoint rotation");
        }
    }

    void PlayParkingStop(const Leg& leg) {
        Enter(*parking);
        ExpectAtEntry(leg);
        // Stops one frame short so that the single frame below pins the release: with a hold of 3,
        // the van is held at 3 s less a frame and free at 3 s.
        Wait(leg.hold - test::kFrame);
        EXPECT_TRUE(Held()) << "released before the wait ended";
        Frames(1);
        EXPECT_FALSE(Held());
        EXPECT_FALSE(GameManager::Instance().win);
        // The guard must be open again, or levels 7 and 8 would ignore the next marker.
        EXPECT_FALSE(mission->onetime);
        ExpectAfter(leg);
    }

    // The win flag and the stopped countdown come at the entry, the panel and the saved progress
    // are checked only after the hold.
    void PlayClosingStop(const Leg& leg, int level) {
        Enter(*delivery);
        EXPECT_TRUE(GameManager::Instance().win) << "the win is recorded at the entry";
        EXPECT_TRUE(controller->onetime) << "the countdown stops at the entry";
        ExpectAtEntry(leg);
        Wait(leg.hold - test::kFrame);
        EXPECT_FALSE(WinShown()) << "won before the walk ended";
        Frames(1);
        EXPECT_TRUE(WinShown());
        EXPECT_TRUE(Held());
        EXPECT_FALSE(unloadDogs->activeSelf());
        // StartLevel stored the level being played, so winning level 3 must leave 4, while level
        // 8, the last, stays at 8.
        EXPECT_EQ(_ProgressPrefs::GetLevelNumber(), level < 8 ? level + 1 : 8);
        ExpectAfter(leg);
    }
};

TEST_P(MissionJourney, EveryStopFromTheFirstMarkerToTheWin) {
    const Journey& journey = GetParam();
    StartLevel(journey.level, journey.first);
    int stop = 0;
    for (const Leg& leg : journey.legs) {
        SCOPED_TRACE("stop " + std::to_string(++stop) + " at " + leg.marker);
        // Leg holds a plain character pointer; building a string compares the text instead of the
        // address.
        if (std::string(leg.marker) == P)
            PlayParkingStop(leg);
        else
            PlayClosingStop(leg, journey.level);
    }
    // The level is over: nothing further changes while the win panel shows.
    const int seated = Seated();
    // Longer than the longest hold of 3 s, so a timed step left over from any stop would have run
    // by now.
    Wait(5);
    EXPECT_EQ(Seated(), seated);
    EXPECT_TRUE(Held());
}

// The suffix must be unique for each parameter, which holds as long as no level appears twice in
// the table.
INSTANTIATE_TEST_SUITE_P(Levels, MissionJourney, ::testing::ValuesIn(Journeys()),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace kr::testing
