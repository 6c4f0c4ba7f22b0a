/*
 * Builds the map's widgets once in OnStart, then on each late update reads the van's place and
 * heading, picks the current marker and lays roads, route and dot out around the van. Every
 * position goes through ToMap, which reads van_ and forward_, so both must be set before anything
 * is drawn. Roads and route legs share one path: map points go to PlaceCapsule, which cuts them to
 * the disc with ClipToDisc and stretches a widget over what is left. SetRoads has to run before
 * OnStart, because the road widgets are made there, one per edge.
 */
#include "gameplay/Minimap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/_ProgressPrefs.h"
#include "gameplay/GamePlayScript.h"
#include "navigation/ground.h"

namespace kr {

KR_REGISTER(Minimap)

namespace {

using ground::Flat;

constexpr float kDegrees = 180 / 3.14159265f;
constexpr Color kDisc{0.07f, 0.09f, 0.13f, 0.78f};
constexpr Color kRim{0.02f, 0.02f, 0.03f, 0.9f};
constexpr Color kRoad{0.62f, 0.66f, 0.72f, 1};
constexpr Color kVanOutline{0.02f, 0.02f, 0.03f, 1};
constexpr float kRimWidth = 4;
// With the default fields the scale is 112 / 260, about 0.43 pixels a metre, so an 8 m road would
// be 3.4 pixels wide; it is drawn 5 wide instead.
constexpr float kMinRoadPx = 5;
constexpr float kRoutePx = 5;
constexpr float kDotPx = 18;
constexpr float kVanPx = 34;
// A marker moved this far (a stop's after-actions) is searched for at once.
constexpr float kMarkerMoved = 1;

// A widget centred in its parent, `size` reference pixels.
GameObject& MapWidget(Engine& engine, GameObject& parent, const char* name, Vec2 size) {
    GameObject& o = engine.CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.sizeDelta = size;
    return o;
}

// A corner radius of half the side makes a square widget round, as for the rim, the disc and the
// marker dot.
Image& Fill(GameObject& o, Color colour, float corner, std::string sprite = "rounded_rect") {
    auto& image = o.AddComponent<Image>();
    image.sprite = std::move(sprite);
    image.color = colour;
    image.cornerRadius = corner;
    image.raycastTarget = false;  // the map never takes a touch from the driving controls
    return image;
}

}  // namespace

void Minimap::Describe(TypeBuilder<Minimap>& t) {
    t.Field("radiusPx", &Minimap::radiusPx)
        .Field("viewMetres", &Minimap::viewMetres)
        .Field("replanSeconds", &Minimap::replanSeconds)
        .Field("routeMetres", &Minimap::routeMetres)
        .Field("distanceText", &Minimap::distanceText);
}

void Minimap::SetRoads(RoadNetwork roads) { planner_.emplace(std::move(roads)); }

// The capsule starts hidden at a token size; PlaceCapsule gives it its real size and shows it. The
// rect and image pointers are plain ones into the object, so the object reference is tested before
// they are used.
Minimap::Capsule Minimap::NewCapsule(GameObject& parent, const char* name, Color colour) {
    GameObject& o = MapWidget(engine(), parent, name, {1, 1});
    Capsule capsule;
    capsule.image = &Fill(o, colour, 0);
    capsule.rect = o.GetComponent<RectTransform>();
    capsule.object = &o;
    o.SetActive(false);
    return capsule;
}

void Minimap::OnStart() {
    Engine& e = engine();
    const float d = radiusPx * 2;
    Fill(MapWidget(e, gameObject(), "MapRim", {d + 2 * kRimWidth, d + 2 * kRimWidth}), kRim,
         radiusPx + kRimWidth);
    Fill(MapWidget(e, gameObject(), "MapDisc", {d, d}), kDisc, radiusPx);
    GameObject& roads = MapWidget(e, gameObject(), "MapRoads", {d, d});
    GameObject& route = MapWidget(e, gameObject(), "MapRoute", {d, d});
    roadLayer_ = &roads;
    routeLayer_ = &route;
    // Road capsule i belongs to edge i of the network; DrawRoads relies on this shared order.
    if (planner_)
        for (size_t i = 0; i < planner_->roads().edges.size(); ++i)
            roads_.push_back(NewCapsule(roads, "Road", kRoad));
    GameObject& dot = MapWidget(e, gameObject(), "MapMarker", {kDotPx, kDotPx});
    Fill(dot, deliveryColour, kDotPx / 2);
    markerDot_ = &dot;
    Fill(MapWidget(e, gameObject(), "MapVanOutline", {kVanPx + 8, kVanPx + 8}), kVanOutline, 0, "arrow_up");
    Fill(MapWidget(e, gameObject(), "MapVan", {kVanPx, kVanPx}), Color::White(), 0, "arrow_up");
}

// Turns the world so that the van's heading points up the map. The right-hand axis is the heading
// turned a quarter: forward (0, 0, 1) gives right (1, 0, 0). With the default fields a point 130 m
// straight ahead lands at (0, 56), half way to the edge. The lower limit of 1 on viewMetres keeps
// the division from zero.
Vec2 Minimap::ToMap(Vec3 world) const {
    const Vec3 d = Flat(world - van_);
    const Vec3 right{forward_.z, 0, -forward_.x};
    const float scale = radiusPx / std::fmax(viewMetres, 1.0f);
    return {Dot(d, right) * scale, Dot(d, forward_) * scale};
}

// Solves |a + t * ab| = radius for t, a quadratic whose two roots are where the line enters and
// leaves the circle. For a = (-200, 0), b = (200, 0) and radius 100 the roots are 0.25 and 0.75,
// which gives (-100, 0) to (100, 0).
std::optional<std::pair<Vec2, Vec2>> Minimap::ClipToDisc(Vec2 a, Vec2 b, float radius) {
    const Vec2 ab{b.x - a.x, b.y - a.y};
    const float qa = ab.x * ab.x + ab.y * ab.y;
    const float qb = 2 * (a.x * ab.x + a.y * ab.y);
    const float qc = a.x * a.x + a.y * a.y - radius * radius;
    // A segment with almost no length would divide by nearly zero below, so it is treated as a
    // point: kept whole or dropped.
    if (qa < 1e-6f) {
        if (qc > 0) return std::nullopt;
        return std::pair{a, b};
    }
    const float disc = qb * qb - 4 * qa * qc;
    if (disc <= 0) return std::nullopt;
    const float root = std::sqrt(disc);
    // Limiting t to 0..1 keeps an end that is already inside the circle. When the line meets the
    // circle only beyond the segment's ends, t0 is no longer below t1 and nothing is left.
    const float t0 = std::max(0.0f, (-qb - root) / (2 * qa));
    const float t1 = std::min(1.0f, (-qb + root) / (2 * qa));
    if (t0 >= t1) return std::nullopt;
    return std::pair{Vec2{a.x + ab.x * t0, a.y + ab.y * t0}, Vec2{a.x + ab.x * t1, a.y + ab.y * t1}};
}

void Minimap::PlaceCapsule(Capsule& capsule, Vec2 a, Vec2 b, float thickness, float inset) const {
    GameObject* object = capsule.object.get();
    if (!object) return;
    const auto inside = ClipToDisc(a, b, radiusPx - inset);
    object->SetActive(inside.has_value());
    if (!inside) return;
    const auto [p, q] = *inside;
    const float dx = q.x - p.x, dy = q.y - p.y;
    // The extra thickness lets the round ends reach half a thickness past both points, so legs
    // that meet at a corner overlap without a gap: points 30 apart at thickness 5 give a widget 35
    // long.
    capsule.rect->sizeDelta = {std::sqrt(dx * dx + dy * dy) + thickness, thickness};
    capsule.rect->SetAnchoredPosition({(p.x + q.x) / 2, (p.y + q.y) / 2});
    const float angle = std::atan2(dy, dx) * kDegrees;
    if (!capsule.angle || !SameBits(angle, *capsule.angle))
        object->transform().SetLocalEulerAngles({0, 0, angle});
    capsule.angle = angle;
    capsule.image->cornerRadius = thickness / 2;
}

GameObject* Minimap::Marker() const {
    // Both markers live as long as the scene; each is looked up once.
    const bool parking = GameManager::Instance().arrowFollow;
    ObjectRef& marker = parking ? parkingMarker_ : deliveryMarker_;
    if (!marker) marker = engine().FindByName(parking ? "ParkingPoint" : "DeliveryPoint");
    return marker.get();
}

// The leg index belongs to the old route, so it starts again at 0. The target is kept so that
// OnLateUpdate can measure how far the marker has moved since this search.
void Minimap::Replan(Vec3 vanPosition, Vec3 forward, Vec3 target) {
    route_ = planner_ ? planner_->Plan(vanPosition, forward, target) : DriveLine{};
    plannedTarget_ = target;
    leg_ = 0;
}

bool Minimap::VanPlaced() {
    if (placed_) return true;
    const GamePlayScript* controller = GamePlayScript::Static;
    if (!controller) return placed_ = true;  // a map without a level controller follows the van at once
    const float limit = GamePlayScript::TimeLimit(_ProgressPrefs::GetCurrentLevelNumber());
    // The exact comparison holds only while Count still equals the limit, so the result is stored
    // and stays true once the clock moves on. Asking for a limit above 0 stops a zero clock from
    // matching a zero limit.
    placed_ = limit > 0 && controller->Count == limit;
    return placed_;
}

// Needs a route of at least two points, since size() - 2 would wrap round otherwise; both callers
// test for an empty route first. It leaves leg_ as it is, and only DrawRoute moves it forward.
size_t Minimap::LegOf(Vec3 vanPosition, float* distance) const {
    size_t nearest = std::min(leg_, route_.points.size() - 2);
    float best = 1e30f;
    for (size_t i = nearest; i + 1 < route_.points.size(); ++i) {
        float along = 0;
        const float d =
            ground::DistanceToSegment(vanPosition, route_.points[i], route_.points[i + 1], &along);
        // A later leg must be more than 1 cm nearer to win, so a van right at a corner, equally
        // far from both legs, stays on the earlier one.
        if (d < best - 0.01f) best = d, nearest = i;
    }
    *distance = best;
    return nearest;
}

void Minimap::OnLateUpdate() {
    if (!vanObject_) vanObject_ = engine().FindByName(vanName);
    const GameObject* van = vanObject_.get();
    if (!van || !van->activeInHierarchy()) return;
    van_ = Flat(van->transform().position());
    const Vec3 f = Flat(van->transform().forward());
    // A van pointing almost straight up or down has no usable flat heading, so the last one is
    // kept.
    if (f.Length() > 1e-3f) forward_ = f.Normalized();
    GameObject* marker = VanPlaced() ? Marker() : nullptr;
    if (marker) {
        const Vec3 target = Flat(marker->transform().position());
        // With no route the search runs at once. Otherwise the distance from the route is checked
        // only every replanSeconds, while a moved marker is noticed on any frame.
        bool stray = route_.empty();
        if (!stray && engine().time().time >= nextPlan_) {
            nextPlan_ = engine().time().time + replanSeconds;
            float off = 0;
            LegOf(van_, &off);
            stray = off > offRouteMetres;
        }
        if (stray || (target - plannedTarget_).Length() > kMarkerMoved) Replan(van_, forward_, target);
    } else {
        route_ = {};
    }
    DrawRoads();
    DrawRoute(van_);
    DrawMarker(marker ? marker->transform().position() : Vec3{}, marker != nullptr);
}

void Minimap::DrawRoads() {
    if (!planner_) return;
    // The radius and the view distance are public fields that may change during play, so they are
    // compared along with the van's pose.
    const RoadView view{van_, forward_, radiusPx, viewMetres};
    if (roadView_ && SameBits(*roadView_, view)) return;
    roadView_ = view;
    const RoadNetwork& net = planner_->roads();
    const float scale = radiusPx / std::fmax(viewMetres, 1.0f);
    // Each junction is placed on the map once for all the roads that meet there.
    nodesOnMap_.clear();
    for (const RoadNode& node : net.nodes) nodesOnMap_.push_back(ToMap(node.position));
    for (size_t i = 0; i < roads_.size() && i < net.edges.size(); ++i) {
        const RoadEdge& e = net.edges[i];
        PlaceCapsule(roads_[i], nodesOnMap_[size_t(e.from)], nodesOnMap_[size_t(e.to)],
                     std::fmax(e.width * scale, kMinRoadPx), kRimWidth);
    }
}

// From the van's place on the line to the marker: the legs behind the van are left out, and the leg it is
// on starts where the van stands beside it, so the line starts at the arrow and its length counts down as
// the van drives along it. The van's leg is looked for from the last one onwards, so a route that passes
// near itself is not taken up again further back.
void Minimap::DrawRoute(Vec3 vanPosition) {
    std::vector<Vec3> points;
    routeMetres = 0;
    if (!route_.empty()) {
        float off = 0;
        leg_ = LegOf(vanPosition, &off);
        const Vec3 a = route_.points[leg_], b = route_.points[leg_ + 1];
        float along = 0;
        ground::DistanceToSegment(vanPosition, a, b, &along);
        // With five route points and the van on leg 1, the list becomes the van, then points 2, 3
        // and 4, which takes three capsules.
        points.push_back(vanPosition);
        points.insert(points.end(), route_.points.begin() + long(leg_) + 1, route_.points.end());
        // What is left of the van's leg plus the full length of the later ones: 20 m along a 50 m
        // leg with a 30 m leg after it gives 60.
        routeMetres = std::fmax(Flat(b - a).Length() - along, 0.0f);
        for (size_t i = leg_ + 1; i + 1 < route_.points.size(); ++i)
            routeMetres += Flat(route_.points[i + 1] - route_.points[i]).Length();
    }
    GameObject* layer = routeLayer_.get();
    // The pool only grows, and capsules beyond the current route are hidden below. Adding 1 on the
    // left avoids taking 1 from an empty list's size.
    while (layer && routeParts_.size() + 1 < points.size())
        routeParts_.push_back(NewCapsule(*layer, "RouteLeg", deliveryColour));
    const Color colour = GameManager::Instance().arrowFollow ? parkingColour : deliveryColour;
    for (size_t i = 0; i < routeParts_.size(); ++i) {
        Capsule& leg = routeParts_[i];
        GameObject* object = leg.object.get();
        if (!object) continue;
        if (i + 1 >= points.size()) {
            object->SetActive(false);
            continue;
        }
        // The same capsules serve routes to both markers, so the colour is set again on each draw.
        leg.image->color = colour;
        PlaceCapsule(leg, ToMap(points[i]), ToMap(points[i + 1]), kRoutePx, kRimWidth + 2);
    }
    if (Text* text = distanceText.get())
        text->text = points.empty() ? "" : std::to_string(std::lround(routeMetres)) + " m";
}

void Minimap::DrawMarker(Vec3 target, bool shown) {
    GameObject* dot = markerDot_.get();
    if (!dot) return;
    dot->SetActive(shown);
    if (!shown) return;
    Vec2 p = ToMap(target);
    // With the default radius the dot's centre may go 112 - 9 - 2 = 101 pixels out. A marker at
    // (0, 202) is scaled back to (0, 101), which keeps its direction.
    const float edge = radiusPx - kDotPx / 2 - 2;
    const float length = std::sqrt(p.x * p.x + p.y * p.y);
    if (length > edge) p = {p.x * edge / length, p.y * edge / length};
    dot->GetComponent<RectTransform>()->SetAnchoredPosition(p);
    dot->GetComponent<Image>()->color = GameManager::Instance().arrowFollow ? parkingColour : deliveryColour;
}

}  // namespace kr
