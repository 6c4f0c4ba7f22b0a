#pragma once
// The minimap of the driving HUD: a round map turned with the van (its heading up), showing the road
// network around the van, the van as an arrow in the middle, the current marker (blue "ParkingPoint"
// while the run state's arrowFollow is set, else gold "DeliveryPoint", the same rule as the pointer),
// and the route to it: the drive line the autopilot's route search gives, drawn over the roads, with
// its length in metres under the map. A marker beyond the map's edge sits on the rim, in its direction.
//
// The length is the drawn route's, from the van's place on it to the marker. The route is searched again
// only when the marker moves or the van strays from it, so while the van follows it the figure only
// falls. Before the level has placed the van (the tutorial's wait) the map shows no route and no figure.
//
// The map is made of plain UI widgets under the component's own object (a RectTransform on a canvas):
// one capsule per road, a pool of capsules for the route, a dot and a label. The scene builder hands it
// the road network with SetRoads; without one the map shows no roads and no route.
#include <optional>
#include <vector>

#include "navigation/route_planner.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

class Minimap : public Component {
    KR_COMPONENT(Minimap)
public:
    float radiusPx = 112;        // the map disc's radius, reference pixels
    float viewMetres = 260;      // metres from the van to the disc's edge
    float replanSeconds = 0.5f;  // game seconds between checks of whether the van still follows the route
    float offRouteMetres =
        10;  // the van this far from the drawn route has left it: the route is searched again
    Color parkingColour{0.2f, 0.55f, 1, 1};
    Color deliveryColour{1, 0.78f, 0.15f, 1};
    std::string vanName = "Police_Van";
    // What the map shows now: the route's length in metres (0 with no route) and its text.
    float routeMetres = 0;
    Ref<Text> distanceText;

    void SetRoads(RoadNetwork roads);
    void OnStart() override;
    void OnLateUpdate() override;

    // The drive line from the van to the marker, as last searched.
    const DriveLine& route() const { return route_; }
    // A point of the world on the map, in reference pixels from the disc's centre: the van at the
    // centre, its heading up.
    Vec2 ToMap(Vec3 world) const;
    // The part of the segment a–b (map pixels) inside a circle of `radius` about the centre; none when
    // it lies wholly outside.
    static std::optional<std::pair<Vec2, Vec2>> ClipToDisc(Vec2 a, Vec2 b, float radius);

private:
    GameObject* Marker() const;
    void Replan(Vec3 vanPosition, Vec3 forward, Vec3 target);
    void DrawRoads();
    void DrawRoute(Vec3 vanPosition);
    // Whether the level's set-up has placed the van (its clock has been set to the level's limit).
    bool VanPlaced();
    // The leg of the route the van is on (from the last one it was on, onwards) and how far it is from it.
    size_t LegOf(Vec3 vanPosition, float* distance) const;
    void DrawMarker(Vec3 target, bool shown);
    // One capsule widget of the map, with its parts found once, and the turn last given it, so an
    // unchanged one is not worked out again.
    struct Capsule {
        ObjectRef object;
        RectTransform* rect = nullptr;
        Image* image = nullptr;
        std::optional<float> angle;
    };
    // Places a capsule widget over the part of a–b inside the disc; hides it when none is.
    void PlaceCapsule(Capsule& capsule, Vec2 a, Vec2 b, float thickness, float inset) const;
    Capsule NewCapsule(GameObject& parent, const char* name, Color colour);
    // The view the roads were last laid out for: the roads never move, so the same view (to the bit)
    // lays them out the same.
    struct RoadView {
        Vec3 van, forward;
        float radius = 0, metres = 0;
    };

    std::optional<RoutePlanner> planner_;
    DriveLine route_;
    Vec3 plannedTarget_;
    double nextPlan_ = 0;
    size_t leg_ = 0;  // the route's leg the van was last on
    bool placed_ = false;
    Vec3 van_, forward_{0, 0, 1};
    ObjectRef vanObject_;
    mutable ObjectRef parkingMarker_, deliveryMarker_;
    ObjectRef roadLayer_, routeLayer_, markerDot_;
    std::vector<Capsule> roads_, routeParts_;
    std::optional<RoadView> roadView_;
    std::vector<Vec2> nodesOnMap_;  // the road network's junctions where DrawRoads last put them
};

}  // namespace kr
