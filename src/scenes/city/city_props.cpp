/*
 * Fills the city with scenery worked out from the road network: buildings or parks in the blocks
 * between the grid's roads, trees and lamps along the sidewalks, signals where three or more roads
 * meet. BuildCityProps makes one PropBuilder, whose constructor gathers the areas to keep free,
 * and runs its three passes in turn. The passes share one set of materials and one number
 * generator, so a draw added or dropped in one place changes the sizes and colours that follow.
 * The signals are also listed in the city's trafficLights, which AddTraffic reads, so the props
 * must be built before the traffic.
 */
#include "scenes/city/city_props.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "scenes/city/city_parts.h"

namespace kr {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kLotPitch = 30;    // metres from one building lot to the next
// With 16 m roads the strip kept clear ends 12 m from the centre-line (8 + 4), so a lot that
// starts at 14 m passes Clear.
constexpr float kBlockInset = 14;  // from a road's centre-line to the first lot: road, sidewalk, a gap
constexpr float kStoreyHeight = 3.3f;
constexpr float kPropSpacing = 45;  // metres between trees and lamps along a sidewalk
// Beyond the 12 m (8 + 4) that Sidewalks keeps free round a junction's centre, so the first prop
// on a straight road passes that test.
constexpr float kPropFromJunction = 16;

// The same city at every load: a small fixed-seed generator for sizes and colours.
class Dice {
public:
    float Next() {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The low 8 bits, the
        // least random ones, are dropped; the 24 left fit a float exactly, so the result is at
        // least 0 and below 1.
        state_ = state_ * 1664525u + 1013904223u;
        return float(state_ >> 8) / float(1u << 24);
    }
    float Between(float lo, float hi) { return lo + (hi - lo) * Next(); }
    // Gives 0 to n − 1 and takes one draw whatever n is, so a longer palette recolours buildings
    // without moving them. n must be at least 1, or the result is −1.
    int Below(int n) { return std::min(n - 1, int(Next() * float(n))); }

private:
    uint32_t state_ = 20240611u;
};

const Color kWallPalette[] = {{0.78f, 0.42f, 0.3f, 1}, {0.86f, 0.75f, 0.55f, 1}, {0.93f, 0.89f, 0.78f, 1},
                              {0.3f, 0.6f, 0.6f, 1},   {0.66f, 0.3f, 0.24f, 1},  {0.85f, 0.62f, 0.42f, 1}};

struct PropLooks {
    std::vector<std::shared_ptr<Material>> walls;
    std::shared_ptr<Material> roof = MakeMaterial("Roof", {0.35f, 0.33f, 0.32f, 1}, "roof");
    std::shared_ptr<Material> park = MakeMaterial("Park", {0.3f, 0.62f, 0.25f, 1}, "grass");
    std::shared_ptr<Material> bark = MakeMaterial("Bark", {0.42f, 0.28f, 0.16f, 1});
    std::shared_ptr<Material> leaves = MakeMaterial("Leaves", {0.2f, 0.5f, 0.2f, 1});
    std::shared_ptr<Material> metal = MakeMaterial("LampPole", {0.3f, 0.32f, 0.34f, 1});
    std::shared_ptr<Material> lamp = MakeMaterial("LampGlow", {1, 0.93f, 0.7f, 1});
    std::shared_ptr<Material> housing = MakeMaterial("SignalHousing", {0.12f, 0.12f, 0.12f, 1});
    std::shared_ptr<Material> red = MakeMaterial("SignalRed", {0.9f, 0.1f, 0.08f, 1});
    std::shared_ptr<Material> amber = MakeMaterial("SignalAmber", {1, 0.65f, 0.05f, 1});
    std::shared_ptr<Material> green = MakeMaterial("SignalGreen", {0.1f, 0.85f, 0.3f, 1});
    PropLooks() {
        for (Color c : kWallPalette) walls.push_back(MakeMaterial("Walls", c, "windows"));
    }
};

class PropBuilder {
public:
    // The engine and the city are held by reference and must outlive the builder. The reserved
    // areas are kept twice: alone for Sidewalks, and merged with roads and forecourts for Clear.
    PropBuilder(Engine& engine, CityLayout& city, const std::vector<GroundRect>& reserved)
        : engine_(engine), city_(city), reserved_(reserved), keepClear_(reserved) {
        const RoadNetwork& net = city.roads;
        // A road keeps its sidewalks and a metre beyond them clear.
        for (size_t e = 0; e < net.edges.size(); ++e) {
            GroundRect r = net.EdgeRect(int(e));
            r.halfWidth += 4;
            r.halfLength += 4;
            keepClear_.push_back(r);
        }
        for (const GroundRect& f : net.forecourts)
            keepClear_.push_back({f.center, f.halfLength + 2, f.halfWidth + 2, f.heading});
    }

    void Blocks();
    void Sidewalks();
    void TrafficLights();

private:
    // Overlaps counts touching edges as an overlap, so a rectangle passes only when it is wholly
    // apart from every kept one.
    bool Clear(const GroundRect& r) const {
        return std::none_of(keepClear_.begin(), keepClear_.end(),
                            [&](const GroundRect& k) { return k.Overlaps(r); });
    }
    void Building(GameObject* block, Vec3 at, float width, float depth);
    void Park(GameObject* block, float x0, float z0, float x1, float z1);
    void Tree(GameObject* parent, Vec3 at);
    void Lamp(GameObject* parent, Vec3 at, float heading);

    Engine& engine_;
    CityLayout& city_;
    std::vector<GroundRect> reserved_;   // the tunnel and the yard
    std::vector<GroundRect> keepClear_;  // those, and every road with its sidewalks
    PropLooks looks_;
    Dice dice_;
};

void PropBuilder::Building(GameObject* block, Vec3 at, float width, float depth) {
    // Below(11) gives 0 to 10, so a building has 2 to 12 storeys and is 6.6 to 39.6 m high.
    float height = float(2 + dice_.Below(11)) * kStoreyHeight;
    auto& walls = looks_.walls[size_t(dice_.Below(int(looks_.walls.size())))];
    AddSolidPart(engine_, block, "Building", {at.x, height / 2, at.z}, {width, height, depth}, walls);
    // The slab is 0.3 m thick and centred 0.15 m above the walls, so it rests on top of them, set
    // back 0.3 m on each side. It has no collider.
    AddPart(engine_, block, "BuildingRoof", MeshShape::Box, {at.x, height + 0.15f, at.z},
            {width - 0.6f, 0.3f, depth - 0.6f}, looks_.roof);
}

void PropBuilder::Park(GameObject* block, float x0, float z0, float x1, float z1) {
    AddPart(engine_, block, "Park", MeshShape::Box, {(x0 + x1) / 2, 0.01f, (z0 + z1) / 2},
            {x1 - x0, 0.02f, z1 - z0}, looks_.park);
    // Trees stand on a 22 m grid that starts 10 m inside the block. The park between the 326 and
    // 456 avenues runs from x = 340 to 442 and gets columns at 350, 372, 394 and 416; 438 is past
    // the limit of 437.
    for (float x = x0 + 10; x < x1 - 5; x += 22)
        for (float z = z0 + 10; z < z1 - 5; z += 22)
            if (Clear({{x, 0, z}, 1, 1, 0}))
                Tree(block, {x + dice_.Between(-3, 3), 0, z + dice_.Between(-3, 3)});
}

// Lots between the grid's roads; a few blocks are parks. Lots that would touch a road, the diagonal
// street, a forecourt, the tunnel or the yard stay empty.
void PropBuilder::Blocks() {
    const RoadNetwork& net = city_.roads;
    std::vector<float> xs, zs;
    for (const RoadNode& n : net.nodes) {
        xs.push_back(n.position.x);
        zs.push_back(n.position.z);
    }
    // Reduces the junction coordinates to the grid's lines in rising order. Four junctions is the
    // exact count on the 762.3 avenue and the 781 street, so losing one there would lose the line
    // and its blocks. The side street, with two junctions, and the ends of the diagonal drop out;
    // Clear handles those roads instead.
    auto lines = [](std::vector<float> v) {
        std::sort(v.begin(), v.end());
        std::vector<float> out;
        // Grid lines are those shared by several junctions.
        for (float x : v)
            if (std::count_if(v.begin(), v.end(), [&](float y) { return std::fabs(x - y) < 0.5f; }) >= 4 &&
                (out.empty() || std::fabs(out.back() - x) > 0.5f))
                out.push_back(x);
        return out;
    };
    std::vector<float> ax = lines(xs), sz = lines(zs);
    GameObject& blocks = engine_.CreateObject("Blocks", city_.root);
    for (size_t i = 0; i + 1 < ax.size(); ++i)
        for (size_t j = 0; j + 1 < sz.size(); ++j) {
            float x0 = ax[i] + kBlockInset, x1 = ax[i + 1] - kBlockInset;
            float z0 = sz[j] + kBlockInset, z1 = sz[j + 1] - kBlockInset;
            // With the four by four blocks of this grid, the rule picks two parks: i = 1, j = 1
            // and i = 3, j = 0.
            if ((i + 2 * j) % 7 == 3) {
                Park(&blocks, x0, z0, x1, z1);
                continue;
            }
            // The count is rounded down and the lots stretched to fill the block: 239.5 m between
            // the first two avenues gives 7 lots of about 34.2 m. A block narrower than the pitch
            // still gets one.
            int nx = std::max(1, int((x1 - x0) / kLotPitch)), nz = std::max(1, int((z1 - z0) / kLotPitch));
            float cw = (x1 - x0) / float(nx), cd = (z1 - z0) / float(nz);
            for (int a = 0; a < nx; ++a)
                for (int b = 0; b < nz; ++b) {
                    // Each building is centred in its lot, so a gap of 4 to 9 m leaves 2 to 4.5 m
                    // on each side and neighbours stand at least 4 m apart.
                    float w = cw - dice_.Between(4, 9), d = cd - dice_.Between(4, 9);
                    Vec3 at{x0 + cw * (float(a) + 0.5f), 0, z0 + cd * (float(b) + 0.5f)};
                    // GroundRect takes half the length first, which runs along z at heading 0, so
                    // depth comes before width here.
                    if (Clear({at, d / 2, w / 2, 0})) Building(&blocks, at, w, d);
                }
        }
}

// `at` is the point on the ground. Heights grow with `size` as well, so the trunk always starts at
// the ground and its top, at 3 × size, ends inside the crown, which begins at 2.3 × size. Only the
// trunk has a collider.
void PropBuilder::Tree(GameObject* parent, Vec3 at) {
    GameObject& tree = engine_.CreateObject("Tree", parent);
    tree.transform().SetLocalPosition(at);
    float size = dice_.Between(0.85f, 1.25f);
    AddSolidPart(engine_, &tree, "Trunk", {0, 1.5f * size, 0}, {0.35f, 3 * size, 0.35f}, looks_.bark);
    AddPart(engine_, &tree, "Crown", MeshShape::Sphere, {0, 3.6f * size, 0}, Vec3{2.8f, 2.6f, 2.8f} * size,
            looks_.leaves);
}

void PropBuilder::Lamp(GameObject* parent, Vec3 at, float heading) {
    GameObject& lamp = engine_.CreateObject("StreetLamp", parent);
    lamp.transform().SetLocalPosition(at);
    lamp.transform().SetLocalRotation(Quat::FromEuler({0, heading, 0}));
    AddSolidPart(engine_, &lamp, "LampPole", {0, 3, 0}, {0.18f, 6, 0.18f}, looks_.metal);
    // The head reaches from the pole to 1.6 m along local +z, so the caller's heading decides
    // which way it hangs.
    AddPart(engine_, &lamp, "LampHead", MeshShape::Box, {0, 6, 0.8f}, {0.4f, 0.2f, 1.6f}, looks_.lamp, true);
}

// Along both sidewalks of every road, trees and lamps by turns, clear of the junctions and the tunnel.
void PropBuilder::Sidewalks() {
    const RoadNetwork& net = city_.roads;
    GameObject& street = engine_.CreateObject("StreetProps", city_.root);
    int turn = 0;
    for (size_t e = 0; e < net.edges.size(); ++e) {
        Vec3 a = net.nodes[net.edges[e].from].position, b = net.nodes[net.edges[e].to].position;
        Vec3 dir = (b - a).Normalized();
        Vec3 right{dir.z, 0, -dir.x};
        float length = (b - a).Length(), out = net.edges[e].width / 2 + 1.5f;
        float heading = std::atan2(dir.x, dir.z) * 180 / kPi;
        // Roads of 32 m or less get no props. The 48.1 m stretch from the side street to the 573.3
        // street has room for one pair, at 16 m.
        for (float s = kPropFromJunction; s < length - kPropFromJunction; s += kPropSpacing)
            for (float side : {-1.0f, 1.0f}) {
                Vec3 at = a + dir * s + right * (side * out);
                // Tests only the reserved areas: Clear would refuse these places, because
                // keepClear_ covers the sidewalks themselves.
                bool inReserved = std::any_of(reserved_.begin(), reserved_.end(),
                                              [&](const GroundRect& r) { return r.Contains(at); });
                if (inReserved || net.JunctionRect(net.NearestNode(at)).Contains(at, 4)) continue;
                // Only props that are placed count, and the count runs on from road to road. While
                // both sides are filled, lamps stay on one side and trees on the other; a single
                // skipped place swaps them.
                if (turn++ % 2)
                    Tree(&street, at);
                else
                    Lamp(&street, at, heading + (side > 0 ? -90 : 90));
            }
    }
}

// At every junction of three or more roads, two signals on opposite corners, lamps facing the roads.
void PropBuilder::TrafficLights() {
    const RoadNetwork& net = city_.roads;
    GameObject& lights = engine_.CreateObject("TrafficLights", city_.root);
    for (size_t n = 0; n < net.nodes.size(); ++n) {
        // TrafficGraphOf marks junctions as signalled by the same count of three, so the two
        // limits must change together.
        if (net.Neighbours(int(n)).size() < 3) continue;
        for (float corner : {-1.0f, 1.0f}) {
            Vec3 at = net.nodes[n].position + Vec3{corner * 9.5f, 0, corner * 9.5f};
            GameObject& signal = engine_.CreateObject("TrafficLight", &lights);
            signal.transform().SetLocalPosition(at);
            // The signal at the lower corner looks along +z and the other along −z. AddTraffic
            // takes each signal's phase from this direction, and adds heads for approaches that no
            // signal faces.
            signal.transform().SetLocalRotation(Quat::FromEuler({0, corner > 0 ? 180.0f : 0.0f, 0}));
            AddSolidPart(engine_, &signal, "SignalPole", {0, 2, 0}, {0.2f, 4, 0.2f}, looks_.metal);
            AddPart(engine_, &signal, "SignalHousing", MeshShape::Box, {0, 4.6f, 0}, {0.5f, 1.4f, 0.4f},
                    looks_.housing);
            TrafficLightProp prop;
            prop.node = int(n);
            // The lamps must stay direct children of `signal`: AddTraffic finds the signal's
            // object as the parent of its red lamp.
            prop.red = &AddPart(engine_, &signal, "SignalRed", MeshShape::Sphere, {0, 5.05f, 0.2f},
                                {0.3f, 0.3f, 0.1f}, looks_.red, true);
            prop.amber = &AddPart(engine_, &signal, "SignalAmber", MeshShape::Sphere, {0, 4.6f, 0.2f},
                                  {0.3f, 0.3f, 0.1f}, looks_.amber, true);
            prop.green = &AddPart(engine_, &signal, "SignalGreen", MeshShape::Sphere, {0, 4.15f, 0.2f},
                                  {0.3f, 0.3f, 0.1f}, looks_.green, true);
            city_.trafficLights.push_back(prop);
        }
    }
}

}  // namespace

// Needs the roads and the root of `city` in place. Signals are appended to trafficLights, so a
// second call would add a second set.
void BuildCityProps(Engine& engine, CityLayout& city, const std::vector<GroundRect>& reserved) {
    PropBuilder props(engine, city, reserved);
    props.Blocks();
    props.Sidewalks();
    props.TrafficLights();
}

}  // namespace kr
