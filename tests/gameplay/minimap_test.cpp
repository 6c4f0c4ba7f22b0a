// The minimap: the van in the middle with its heading up, the route the autopilot's route search finds
// from the van to the current marker with its length, and only the part of a road inside the disc.
#include "gameplay/Minimap.h"

#include "gameplay/GamePlayScript.h"
#include "gameplay/GamePlayScript_fixture.h"
#include "navigation/route_planner.h"
#include "platform/physics.h"
#include "scenes/city/city.h"
#include "scenes/scenes.h"

namespace kr::testing {
namespace {

class MinimapTest : public GameplayTest {
protected:
    MinimapTest() {
        RegisterScenes(engine);
        store->SetInt("Tutorial", 1);
        store->SetInt("levelConditions", 3);
        engine.Boot(2);
        Frames(2);
    }
    Minimap& map() { return *engine.FindByName("Minimap")->GetComponent<Minimap>(); }
};

TEST_F(MinimapTest, DrawsTheRouteTheRouteSearchFindsToTheCurrentMarkerWithItsLength) {
    const GameObject& van = *engine.FindByName("Police_Van");
    const Vec3 parking = engine.FindByName("ParkingPoint")->transform().position();
    const DriveLine expected =
        RoutePlanner(MakeRoadNetwork()).Plan(van.transform().position(), van.transform().forward(), parking);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(map().route().points.size(), expected.points.size());
    for (size_t i = 0; i < expected.points.size(); ++i) {
        EXPECT_NEAR(map().route().points[i].x, expected.points[i].x, 0.05f);
        EXPECT_NEAR(map().route().points[i].z, expected.points[i].z, 0.05f);
    }
    // Level 3 starts 170 m up the avenue from its parking point.
    EXPECT_NEAR(map().routeMetres, 170, 10);
    EXPECT_EQ(map().distanceText->text, std::to_string(std::lround(map().routeMetres)) + " m");
}

TEST_F(MinimapTest, TheVanSitsInTheMiddleHeadingUp) {
    const GameObject& van = *engine.FindByName("Police_Van");
    const Vec3 at = van.transform().position(), ahead = at + van.transform().forward() * 50;
    const Vec3 right = at + Vec3{van.transform().forward().z, 0, -van.transform().forward().x} * 50;
    const float perMetre = map().radiusPx / map().viewMetres;
    EXPECT_NEAR(map().ToMap(at).x, 0, 1e-3);
    EXPECT_NEAR(map().ToMap(ahead).y, 50 * perMetre, 1e-2);
    EXPECT_NEAR(map().ToMap(ahead).x, 0, 1e-2);
    EXPECT_NEAR(map().ToMap(right).x, 50 * perMetre, 1e-2);
}

// The van carried along the drawn route to the parking point, a metre at a time: the figure under the
// map counts down and never rises, however the search would have picked its way from each place.
TEST_F(MinimapTest, TheFigureOnlyFallsWhileTheVanFollowsTheRoute) {
    GameObject& van = *engine.FindByName("Police_Van");
    auto* body = van.GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    const DriveLine line = map().route();
    ASSERT_FALSE(line.empty());
    float last = map().routeMetres;
    int rises = 0;
    for (size_t i = 0; i + 1 < line.points.size(); ++i) {
        const Vec3 a = line.points[i], b = line.points[i + 1];
        const float length = (b - a).Length();
        const Quat heading = Quat::LookRotation((b - a).Normalized());
        for (float s = 0; s < length; s += 1) {
            body->Teleport(Lerp(a, b, s / length) + Vec3{0, 1.1f, 0}, heading);
            Frames(3);
            if (map().routeMetres > last + 0.5f && rises++ < 3)
                ADD_FAILURE() << "rose from " << last << " to " << map().routeMetres << " m at " << a.x << ","
                              << a.z;
            last = map().routeMetres;
        }
    }
    EXPECT_EQ(rises, 0);
    EXPECT_LT(last, 12);
}

// Every road lies where the map's view puts it after the view turns, moves or zooms, and stays there while
// the view holds still: a laid-out road is never left over from an earlier view.
TEST_F(MinimapTest, TheRoadsFollowEveryChangeOfTheView) {
    GameObject& van = *engine.FindByName("Police_Van");
    auto* body = van.GetComponent<Rigidbody>();
    body->SetKinematic(true);
    const Vec3 start = van.transform().position();
    const Quat heading = van.transform().rotation();
    const RoadNetwork net = MakeRoadNetwork();
    auto expectRoadsInPlace = [&](const char* what) {
        const auto roads = engine.FindByName("MapRoads")->children();
        ASSERT_EQ(roads.size(), net.edges.size());
        int shown = 0;
        for (size_t i = 0; i < roads.size(); ++i) {
            const RoadEdge& e = net.edges[i];
            const auto inside =
                Minimap::ClipToDisc(map().ToMap(net.nodes[size_t(e.from)].position),
                                    map().ToMap(net.nodes[size_t(e.to)].position), map().radiusPx - 4);
            ASSERT_EQ(roads[i]->activeSelf(), inside.has_value()) << what << ", road " << i;
            if (!inside) continue;
            ++shown;
            const Vec2 middle = roads[i]->GetComponent<RectTransform>()->anchoredPosition();
            EXPECT_NEAR(middle.x, (inside->first.x + inside->second.x) / 2, 1e-3) << what << ", road " << i;
            EXPECT_NEAR(middle.y, (inside->first.y + inside->second.y) / 2, 1e-3) << what << ", road " << i;
        }
        EXPECT_GT(shown, 0) << what;
    };
    const struct {
        const char* what;
        Vec3 at;
        Quat turn;
        float metres;
    } views[] = {
        {"as placed", start, heading, 260},
        {"turned a quarter in place", start, heading * Quat::AngleAxis(90, {0, 1, 0}), 260},
        {"held still", start, heading * Quat::AngleAxis(90, {0, 1, 0}), 260},
        {"moved 40 m", start + Vec3{40, 0, 0}, heading, 260},
        {"zoomed in", start + Vec3{40, 0, 0}, heading, 120},
    };
    for (const auto& v : views) {
        map().viewMetres = v.metres;
        body->Teleport(v.at, v.turn);
        Frames(2);
        expectRoadsInPlace(v.what);
    }
}

// During the first play's tutorial the van has not been placed: the map shows no route and no figure;
// once the level is set up it does.
class MinimapTutorialTest : public GameplayTest {
protected:
    MinimapTutorialTest() {
        RegisterScenes(engine);
        store->SetInt("Tutorial", 0);
        store->SetInt("levelConditions", 1);
        engine.Boot(2);
        Seconds(1);
    }
};

TEST_F(MinimapTutorialTest, ShowsNoFigureUntilTheVanIsPlaced) {
    Minimap& map = *engine.FindByName("Minimap")->GetComponent<Minimap>();
    EXPECT_EQ(map.distanceText->text, "");
    EXPECT_FLOAT_EQ(map.routeMetres, 0);
    EXPECT_TRUE(map.route().empty());
    GamePlayScript::Static->OnTutorialSkip();
    Frames(2);
    EXPECT_NEAR(map.routeMetres, 80, 10);  // level 1: 80 m along the street to the delivery point
    EXPECT_EQ(map.distanceText->text, std::to_string(std::lround(map.routeMetres)) + " m");
}

TEST(MinimapClip, KeepsOnlyThePartOfASegmentInsideTheDisc) {
    struct Case {
        Vec2 a, b;
        bool inside;
        Vec2 p, q;
    };
    const Case cases[] = {
        {{-20, 0}, {20, 0}, true, {-10, 0}, {10, 0}},  // across: cut at both sides
        {{0, 0}, {0, 5}, true, {0, 0}, {0, 5}},        // wholly inside: as it is
        {{0, 0}, {0, 30}, true, {0, 0}, {0, 10}},      // out through the rim
        {{-20, 15}, {20, 15}, false, {}, {}},          // passes above the disc
        {{30, 0}, {40, 0}, false, {}, {}},             // beyond it, pointing away
        {{3, 3}, {3, 3}, true, {3, 3}, {3, 3}},        // a point inside
    };
    for (const Case& c : cases) {
        const auto clipped = Minimap::ClipToDisc(c.a, c.b, 10);
        ASSERT_EQ(clipped.has_value(), c.inside) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
        if (!clipped) continue;
        EXPECT_NEAR(clipped->first.x, c.p.x, 1e-3);
        EXPECT_NEAR(clipped->first.y, c.p.y, 1e-3);
        EXPECT_NEAR(clipped->second.x, c.q.x, 1e-3);
        EXPECT_NEAR(clipped->second.y, c.q.y, 1e-3);
    }
}

}  // namespace
}  // namespace kr::testing
