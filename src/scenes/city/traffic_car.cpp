// A traffic car built from primitives: a box body, a cabin with a dark glass band all round, four
// wheels, headlamps and tail lamps. Its origin is on the road under its centre, forward is +z.
#include "platform/physics.h"
#include "scenes/city/city_parts.h"
#include "scenes/city/traffic_builder.h"

namespace kr {
namespace {

const Color kCarPaints[] = {{0.86f, 0.12f, 0.1f, 1},  {0.98f, 0.78f, 0.1f, 1}, {0.12f, 0.38f, 0.9f, 1},
                            {0.15f, 0.68f, 0.3f, 1},  {0.98f, 0.5f, 0.1f, 1},  {0.95f, 0.95f, 0.95f, 1},
                            {0.55f, 0.25f, 0.75f, 1}, {0.1f, 0.7f, 0.75f, 1}};
constexpr int kPaintCount = int(sizeof(kCarPaints) / sizeof(kCarPaints[0]));

constexpr Vec3 kCarSize{1.8f, 1.2f, 4.4f};  // the collider: clear of the road, so it only meets bodies
constexpr Vec3 kCarBoxCenter{0, 0.9f, 0};
constexpr float kCarMass = 1200;

void AddWheels(Engine& engine, GameObject& car, const std::shared_ptr<Material>& tyre) {
    for (float x : {-0.82f, 0.82f})
        for (float z : {-1.4f, 1.4f}) {
            GameObject& wheel = AddPart(engine, &car, "Wheel", MeshShape::Cylinder, {x, 0.32f, z},
                                        {0.64f, 0.26f, 0.64f}, tyre);
            wheel.transform().SetLocalEulerAngles({0, 0, 90});
        }
}

void AddLamps(Engine& engine, GameObject& car) {
    auto head = MakeMaterial("CarHeadlamp", {1, 0.96f, 0.82f, 1});
    auto tail = MakeMaterial("CarTailLamp", {0.85f, 0.05f, 0.05f, 1});
    for (float side : {-0.6f, 0.6f}) {
        AddPart(engine, &car, "Headlamp", MeshShape::Box, {side, 0.72f, 2.21f}, {0.36f, 0.16f, 0.04f}, head,
                true);
        AddPart(engine, &car, "TailLamp", MeshShape::Box, {side, 0.76f, -2.21f}, {0.34f, 0.14f, 0.04f}, tail,
                true);
    }
}

}  // namespace

GameObject& BuildTrafficCar(Engine& engine, int index, GameObject* parent) {
    GameObject& car = engine.CreateObject("TrafficCar" + std::to_string(index), parent);
    car.SetTag("TrafficCar");
    car.AddComponent<ShadowCaster>();
    // Five steps round the palette, so neighbours in the spawn order differ in colour.
    auto paint = MakeMaterial("CarPaint", kCarPaints[(index * 5) % kPaintCount]);
    auto glass = MakeMaterial("CarGlass", {0.07f, 0.09f, 0.13f, 1});
    auto tyre = MakeMaterial("CarTyre", {0.08f, 0.08f, 0.08f, 1});

    TrafficCar& marker = car.AddComponent<TrafficCar>();
    marker.length = kCarSize.z;
    marker.width = kCarSize.x;
    RigidbodyDef body;
    body.mass = kCarMass;
    body.isKinematic = true;
    car.AddComponent<Rigidbody>(body);
    ColliderDef box;
    box.size = kCarSize;
    box.center = kCarBoxCenter;
    car.AddComponent<Collider>(box);

    AddPart(engine, &car, "CarBody", MeshShape::Box, {0, 0.62f, 0}, {1.8f, 0.62f, 4.4f}, paint);
    AddPart(engine, &car, "CarCabin", MeshShape::Box, {0, 1.22f, -0.25f}, {1.62f, 0.58f, 2.3f}, paint);
    AddPart(engine, &car, "CarWindows", MeshShape::Box, {0, 1.2f, -0.25f}, {1.66f, 0.4f, 2.36f}, glass);
    AddWheels(engine, car, tyre);
    AddLamps(engine, car);
    return car;
}

}  // namespace kr
