// The police van: body, band, windows, light bar, wheels, seated dogs and the overturn volume.
#include "scenes/city/van.h"

#include "scenes/city/city_parts.h"

namespace kr {
namespace {

// Builds two vans from primitive parts: the driven one, with physics, dogs and an overturn
// trigger, and a faint copy that is only drawn. Both run the same four part builders with a
// different set of looks, so a change to the shape reaches both. Dimensions come from
// kVanBoxCenter and kVanBoxSize, the same constants that size the collider, which keeps the drawn
// body and the physical one aligned. The builders hang their parts under the root object they are
// given and record in a PoliceVan those that gameplay needs later.
struct VanLooks {
    std::shared_ptr<Material> body = MakeMaterial("VanBody", {0.96f, 0.96f, 0.97f, 1});
    std::shared_ptr<Material> band = MakeMaterial("VanBand", {0.1f, 0.3f, 0.85f, 1});
    std::shared_ptr<Material> glass = MakeMaterial("VanGlass", {0.08f, 0.1f, 0.14f, 1});
    std::shared_ptr<Material> bar = MakeMaterial("LightBar", {0.15f, 0.15f, 0.17f, 1});
    std::shared_ptr<Material> red = MakeMaterial("FlasherRed", {1, 0.1f, 0.1f, 1});
    std::shared_ptr<Material> blue = MakeMaterial("FlasherBlue", {0.15f, 0.35f, 1, 1});
    std::shared_ptr<Material> tyre = MakeMaterial("Tyre", {0.08f, 0.08f, 0.08f, 1});
    std::shared_ptr<Material> hub = MakeMaterial("Hub", {0.7f, 0.72f, 0.75f, 1});
    std::shared_ptr<Material> lamp = MakeMaterial("Headlamp", {1, 0.97f, 0.85f, 1});
};

// The van's wheels: the physics moves each "Wheel*" object; its tyre lies along the axle.
void AddWheels(Engine& engine, GameObject& van, const VehicleDef& def, const VanLooks& looks) {
    const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    // The three arrays share one index order (FL, FR, RL, RR), so left is -x and the front axle
    // comes first; reorder them together.
    const float xs[] = {-def.trackHalfWidth, def.trackHalfWidth, -def.trackHalfWidth, def.trackHalfWidth};
    const float zs[] = {def.frontAxle, def.frontAxle, def.rearAxle, def.rearAxle};
    const float d = def.wheelRadius * 2;
    for (int i = 0; i < 4; ++i) {
        GameObject& wheel = engine.CreateObject(names[i], &van);
        // This is the wheel's place with the suspension at rest. The ghost has no controller, so
        // its wheels simply stay here.
        wheel.transform().SetLocalPosition({xs[i], def.axleHeight - def.suspensionRest, zs[i]});
        GameObject& tyre =
            AddPart(engine, &wheel, "Tyre", MeshShape::Cylinder, {}, {d, def.wheelWidth, d}, looks.tyre);
        // The cylinder's axis is its local y, which is why the width sits in the y size; 90
        // degrees about z lays that axis along x.
        tyre.transform().SetLocalEulerAngles({0, 0, 90});
        // The hub is 2 cm wider than the tyre, so it stands out 1 cm on each face instead of being
        // buried inside.
        GameObject& hub = AddPart(engine, &wheel, "Hub", MeshShape::Cylinder, {},
                                  {d * 0.55f, def.wheelWidth + 0.02f, d * 0.55f}, looks.hub);
        hub.transform().SetLocalEulerAngles({0, 0, 90});
    }
}

void AddBodywork(Engine& engine, GameObject& van, const VanLooks& looks) {
    const Vec3 c = kVanBoxCenter, s = kVanBoxSize;
    AddPart(engine, &van, "Body", MeshShape::Box, c, s, looks.body);
    // Standing 2 cm proud of each side keeps the band from fighting with the body's surface, while
    // its ends stop 15 cm inside the front and back.
    AddPart(engine, &van, "Band", MeshShape::Box, {0, c.y - 0.15f, 0}, {s.x + 0.04f, 0.28f, s.z - 0.3f},
            looks.band);
    AddPart(engine, &van, "Windscreen", MeshShape::Box, {0, c.y + 0.45f, s.z / 2}, {s.x - 0.2f, 0.6f, 0.04f},
            looks.glass);
    // One box runs right through the body and shows 1 cm on either side, so a single part makes
    // the left and right windows.
    AddPart(engine, &van, "CabWindows", MeshShape::Box, {0, c.y + 0.45f, 1.6f}, {s.x + 0.02f, 0.55f, 1.3f},
            looks.glass);
    AddPart(engine, &van, "CargoWindows", MeshShape::Box, {0, c.y + 0.45f, -1.1f}, {s.x + 0.02f, 0.5f, 2.2f},
            looks.glass);
    for (float side : {-1.0f, 1.0f})
        AddPart(engine, &van, "Headlamp", MeshShape::Box, {side * 0.75f, c.y - 0.35f, s.z / 2 + 0.01f},
                {0.35f, 0.18f, 0.04f}, looks.lamp, true);
}

void AddLightBar(Engine& engine, GameObject& van, PoliceVan& out, const VanLooks& looks) {
    // The roof's height: 0.35 + 1.7 / 2 = 1.2 above the origin.
    const float top = kVanBoxCenter.y + kVanBoxSize.y / 2;
    AddPart(engine, &van, "LightBar", MeshShape::Box, {0, top + 0.06f, 0.9f}, {1.3f, 0.1f, 0.35f}, looks.bar);
    // Each flasher is 0.58 wide and centred 0.33 off the middle, so it spans 0.04 to 0.62 and
    // leaves an 8 cm gap between the colours.
    out.flasherRed = &AddPart(engine, &van, "FlasherRed", MeshShape::Box, {-0.33f, top + 0.15f, 0.9f},
                              {0.58f, 0.14f, 0.3f}, looks.red, true);
    out.flasherBlue = &AddPart(engine, &van, "FlasherBlue", MeshShape::Box, {0.33f, top + 0.15f, 0.9f},
                               {0.58f, 0.14f, 0.3f}, looks.blue, true);
}

// Two rear doors, each on a hinge at a back corner, over a dark doorway that shows when they open.
void AddRearDoors(Engine& engine, GameObject& van, PoliceVan& out, const VanLooks& looks) {
    const Vec3 c = kVanBoxCenter, s = kVanBoxSize;
    // With the present box, back is -2.6, each door is 1.01 wide and 1.58 high. The hinges sit at
    // x = ±1.03, so the closed doors end 2 cm short of the middle and do not overlap.
    const float back = -s.z / 2, half = s.x / 2 - 0.04f, height = s.y - 0.12f;
    AddPart(engine, &van, "Doorway", MeshShape::Box, {0, c.y - 0.02f, back - 0.01f},
            {s.x - 0.16f, height - 0.1f, 0.02f}, looks.glass);
    const char* names[] = {"RearDoorL", "RearDoorR"};
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        GameObject& hinge = engine.CreateObject(names[i], &van);
        hinge.transform().SetLocalPosition({side * (s.x / 2 - 0.02f), c.y, back - 0.04f});
        // The door reaches from its hinge to the middle of the back.
        AddPart(engine, &hinge, "Door", MeshShape::Box, {-side * half / 2, 0, 0}, {half, height, 0.05f},
                looks.body);
        // The window hangs under the hinge, not the van, so it swings with its door; the offset of
        // -0.03 lets it stand out from the outer face.
        AddPart(engine, &hinge, "DoorWindow", MeshShape::Box, {-side * half / 2, 0.45f, -0.03f},
                {half - 0.24f, 0.5f, 0.02f}, looks.glass);
        out.rearDoors[size_t(i)] = &hinge;
    }
}

// A dog sitting in the cargo space, seen through the side windows.
GameObject& SeatedDog(Engine& engine, GameObject& van, const std::string& name, Vec3 at) {
    auto tan = MakeMaterial("DogTan", {0.78f, 0.56f, 0.3f, 1});
    auto black = MakeMaterial("DogBlack", {0.12f, 0.1f, 0.09f, 1});
    GameObject& dog = engine.CreateObject(name, &van);
    dog.transform().SetLocalPosition(at);
    AddPart(engine, &dog, "Haunch", MeshShape::Box, {0, 0.2f, -0.1f}, {0.34f, 0.4f, 0.4f}, tan);
    AddPart(engine, &dog, "Chest", MeshShape::Box, {0, 0.45f, 0.1f}, {0.3f, 0.5f, 0.26f}, tan);
    AddPart(engine, &dog, "Saddle", MeshShape::Box, {0, 0.42f, -0.05f}, {0.32f, 0.2f, 0.3f}, black);
    AddPart(engine, &dog, "SeatedHead", MeshShape::Box, {0, 0.8f, 0.2f}, {0.24f, 0.24f, 0.3f}, tan);
    for (float side : {-1.0f, 1.0f})
        AddPart(engine, &dog, "Ear", MeshShape::Cone, {side * 0.08f, 0.98f, 0.14f}, {0.08f, 0.16f, 0.06f},
                black);
    dog.SetActive(false);
    return dog;
}

// The overturn volume straddles the roof and reaches past the sides: lying on a side or the roof it
// dips into the ground, upright it stays two metres above the road.
GameObject& RoofVolume(Engine& engine, GameObject& van) {
    GameObject& roof = engine.CreateObject("RoofVolume", &van);
    const float top = kVanBoxCenter.y + kVanBoxSize.y / 2;
    // Centred at 1.3 and 0.6 high, the volume spans 1.0 to 1.6. On its roof the van rests at 1.2,
    // so the volume reaches 0.4 into the ground; on a side it reaches 0.2.
    roof.transform().SetLocalPosition({0, top + 0.1f, 0});
    ColliderDef def;
    def.size = {kVanBoxSize.x + 0.4f, 0.6f, kVanBoxSize.z - 0.6f};
    // A trigger reports overlaps without pushing back; a solid box here would prop up the
    // overturned van.
    def.isTrigger = true;
    roof.AddComponent<Collider>(def);
    return roof;
}

}  // namespace

// Opacity of every ghost material; BuildGhostVan also marks the renderers transparent.
constexpr float kGhostAlpha = 0.35f;

// The ghost's looks: each of the van's colours drawn faintly, tinted towards a pale blue, so it reads as
// the van's own shape and not as a second van.
VanLooks GhostLooks() {
    const Color tint{0.55f, 0.85f, 1, 1};
    auto ghostly = [&](const std::shared_ptr<Material>& m) {
        Color c = m->color;
        // Each channel moves halfway to the tint, so the body's red goes from 0.96 to 0.755. The
        // source alpha is dropped for kGhostAlpha.
        c = {c.r + (tint.r - c.r) * 0.5f, c.g + (tint.g - c.g) * 0.5f, c.b + (tint.b - c.b) * 0.5f,
             kGhostAlpha};
        return MakeMaterial("Ghost" + m->name, c);
    };
    VanLooks looks;
    // Every field of VanLooks must be listed here; one left out would keep its solid van colour.
    for (std::shared_ptr<Material>* m : {&looks.body, &looks.band, &looks.glass, &looks.bar, &looks.red,
                                         &looks.blue, &looks.tyre, &looks.hub, &looks.lamp})
        *m = ghostly(*m);
    return looks;
}

GameObject& BuildGhostVan(Engine& engine) {
    const VanLooks looks = GhostLooks();
    GameObject& ghost = engine.CreateObject("GhostVan");
    // Only satisfies the builders' signatures: the pointers they record are dropped on return,
    // while the objects stay under the ghost.
    PoliceVan parts;
    AddBodywork(engine, ghost, looks);
    AddLightBar(engine, ghost, parts, looks);
    AddRearDoors(engine, ghost, parts, looks);
    // Default tuning, as BuildPoliceVan uses; if that van's VehicleDef is changed, pass the same
    // values here or the wheels will no longer match.
    AddWheels(engine, ghost, VehicleDef{}, looks);
    // Walks the whole tree with an explicit stack, because doors and wheels hang their meshes one
    // level deeper than the body. Objects without a renderer, such as the hinges, are passed over
    // but their children are still visited.
    std::vector<GameObject*> open{&ghost};
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        if (auto* r = o->GetComponent<MeshRenderer>()) r->transparent = true;
        open.insert(open.end(), o->children().begin(), o->children().end());
    }
    ghost.SetActive(false);
    return ghost;
}

PoliceVan BuildPoliceVan(Engine& engine, Vec3 position, float heading) {
    PoliceVan out;
    VanLooks looks;
    GameObject& van = engine.CreateObject("Police_Van");
    van.SetTag("Player");
    van.AddComponent<ShadowCaster>();
    van.transform().SetLocalPosition(position);
    van.transform().SetLocalEulerAngles({0, heading, 0});
    out.van = &van;

    RigidbodyDef body;
    body.mass = kVanMass;
    // The box's centre is at y 0.35, so this lies 0.65 below it and 0.2 above the underside;
    // raising it makes the van tip more easily.
    body.centerOfMass = {0, -0.3f, 0.1f};  // laden low: engine, floor and cargo
    body.angularDamping = 0.1f;
    out.body = &van.AddComponent<Rigidbody>(body);
    ColliderDef box;
    box.size = kVanBoxSize;
    box.center = kVanBoxCenter;
    box.material = "Player";
    box.friction = 0.5f;
    van.AddComponent<Collider>(box);
    // The same definition goes to the controller and to AddWheels, so the drawn wheels sit where
    // the physics expects them.
    VehicleDef drive;
    out.controller = &van.AddComponent<VehicleController>(drive);

    AddBodywork(engine, van, looks);
    AddLightBar(engine, van, out, looks);
    AddRearDoors(engine, van, out, looks);
    AddWheels(engine, van, drive, looks);
    // Two dogs side by side and one behind them in the middle; the array index matches the number
    // in the name.
    out.vanDogs = {&SeatedDog(engine, van, "VanDog0", {-0.5f, 0.05f, -0.9f}),
                   &SeatedDog(engine, van, "VanDog1", {0.5f, 0.05f, -0.9f}),
                   &SeatedDog(engine, van, "VanDog2", {0, 0.05f, -1.9f})};
    out.roofVolume = &RoofVolume(engine, van);
    return out;
}

}  // namespace kr
