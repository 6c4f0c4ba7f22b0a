// The traffic of the city: the manager with the city's lane graph and car maker, and the signals.
#include "scenes/city/traffic_builder.h"

#include <vector>

#include "platform/render.h"
#include "scenes/city/city_parts.h"

namespace kr {
namespace {

constexpr float kFacingDot = 0.9f;  // a signal faces an approach when it looks back along it this closely
constexpr float kBesideStopLine = 3.5f;  // metres right of the kerbside lane: on the sidewalk
constexpr float kPastStopLine = 1;
constexpr float kOffRoadMargin = 0.5f;

struct SignalLooks {
    std::shared_ptr<Material> metal = MakeMaterial("SignalPole", {0.3f, 0.32f, 0.34f, 1});
    std::shared_ptr<Material> housing = MakeMaterial("SignalHousing", {0.12f, 0.12f, 0.12f, 1});
    Color red{0.9f, 0.1f, 0.08f, 1}, amber{1, 0.65f, 0.05f, 1}, green{0.1f, 0.85f, 0.3f, 1};
};

bool OnRoad(const RoadNetwork& roads, Vec3 p) {
    for (size_t e = 0; e < roads.edges.size(); ++e)
        if (roads.EdgeRect(int(e)).Contains(p, kOffRoadMargin)) return true;
    for (size_t n = 0; n < roads.nodes.size(); ++n)
        if (roads.JunctionRect(int(n)).Contains(p, kOffRoadMargin)) return true;
    return false;
}

TrafficLight& AttachLight(TrafficManager& manager, GameObject& head, int junction, ObjectRef red,
                          ObjectRef amber, ObjectRef green) {
    TrafficLight& light = head.AddComponent<TrafficLight>();
    light.junction = junction;
    light.red = red;
    light.amber = amber;
    light.green = green;
    // Drivers see a signal that faces them: its approach travels against the way it looks.
    light.phase = manager.PhaseOf(junction, head.transform().forward() * -1.0f);
    manager.AddLight(light);
    return light;
}

// A pole with a signal head like the city's, standing at `at` and facing `facing`.
TrafficLight& AddSignalHead(Engine& engine, GameObject& parent, TrafficManager& manager, int junction,
                            Vec3 at, Vec3 facing, const SignalLooks& looks) {
    GameObject& head = engine.CreateObject("TrafficLight", &parent);
    head.transform().SetLocalPosition(at);
    head.transform().SetLocalRotation(Quat::LookRotation(facing));
    AddSolidPart(engine, &head, "SignalPole", {0, 2, 0}, {0.2f, 4, 0.2f}, looks.metal);
    AddPart(engine, &head, "SignalHousing", MeshShape::Box, {0, 4.6f, 0}, {0.5f, 1.4f, 0.4f}, looks.housing);
    auto lamp = [&](const char* name, float y, Color c) {
        return ObjectRef(&AddPart(engine, &head, name, MeshShape::Sphere, {0, y, 0.2f}, {0.3f, 0.3f, 0.1f},
                                  MakeMaterial(name, c), true));
    };
    ObjectRef red = lamp("SignalRed", 5.05f, looks.red);
    ObjectRef amber = lamp("SignalAmber", 4.6f, looks.amber);
    ObjectRef green = lamp("SignalGreen", 4.15f, looks.green);
    return AttachLight(manager, head, junction, red, amber, green);
}

// Every approach into a signalled junction that no signal faces gets one beside its stop line.
void AddMissingHeads(Engine& engine, GameObject& parent, TrafficManager& manager, const CityLayout& city,
                     const TrafficGraph& graph, std::vector<TrafficLight*>& lights) {
    SignalLooks looks;
    for (const TrafficLaneDef& lane : graph.lanes) {
        if (lane.rank != 0 || lane.toJunction < 0 || !graph.junctions[size_t(lane.toJunction)].signalled)
            continue;
        const Vec3 travel = (lane.end - lane.start).Normalized();
        bool faced = false;
        for (TrafficLight* light : lights)
            if (light->junction == lane.toJunction &&
                Dot(light->transform().forward(), travel * -1.0f) > kFacingDot)
                faced = true;
        const Vec3 right{travel.z, 0, -travel.x};
        const Vec3 at = lane.end + right * kBesideStopLine + travel * kPastStopLine;
        if (faced || OnRoad(city.roads, at)) continue;
        lights.push_back(&AddSignalHead(engine, parent, manager, lane.toJunction, at, travel * -1.0f, looks));
    }
}

}  // namespace

TrafficManager& AddTraffic(Engine& engine, const CityLayout& city, int carCount, uint32_t seed) {
    GameObject& root = engine.CreateObject("Traffic", city.root);
    TrafficManager& manager = root.AddComponent<TrafficManager>();
    manager.trafficCars = carCount;
    manager.trafficSeed = int(seed);
    const TrafficGraph graph = TrafficGraphOf(city.roads);
    manager.SetGraph(graph);
    ObjectRef parent(&root);
    manager.SetCarFactory(
        [parent](Engine& e, int index) -> GameObject& { return BuildTrafficCar(e, index, parent.get()); });
    std::vector<TrafficLight*> lights;
    for (const TrafficLightProp& prop : city.trafficLights) {
        GameObject* lamp = prop.red.get();
        if (lamp && lamp->parent())
            lights.push_back(
                &AttachLight(manager, *lamp->parent(), prop.node, prop.red, prop.amber, prop.green));
    }
    AddMissingHeads(engine, root, manager, city, graph, lights);
    return manager;
}

}  // namespace kr
