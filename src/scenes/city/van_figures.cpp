// The target markers and the walking dogs.
#include "platform/animation.h"
#include "scenes/city/city_parts.h"
#include "scenes/city/van.h"
#include "stops/DogWalkClip.h"

namespace kr {

// Builds the target markers and the walking dog as small trees of objects, each standing on the
// ground at its own origin. A marker puts its trigger on the root and its visuals below. A dog
// separates the animated root from a scaled figure, whose joints are empty objects with meshes
// offset from them, so turning a joint swings its mesh about the right point.
GameObject& BuildMarker(Engine& engine, const std::string& name, Color color, GameObject* parent) {
    GameObject& marker = engine.CreateObject(name, parent);
    ColliderDef volume;
    volume.size = {10, 4, 10};
    // Raised by half its height, the volume spans 0 to 4 instead of sinking 2 m into the ground.
    volume.center = {0, 2, 0};
    volume.isTrigger = true;
    marker.AddComponent<Collider>(volume);
    Color glow = color;
    // Only the column's copy of the colour is made faint; the ring keeps the caller's alpha.
    glow.a = 0.35f;
    AddPart(engine, &marker, "Column", MeshShape::Cylinder, {0, 4, 0}, {6, 8, 6},
            MakeMaterial(name + "Glow", glow), true, true);
    AddPart(engine, &marker, "Ring", MeshShape::Torus, {0, 0.08f, 0}, {10, 1, 10},
            MakeMaterial(name + "Ring", color), true);
    return marker;
}

namespace {

// A leg hangs from its hip, so the walk swings it about the hip.
void Leg(Engine& engine, GameObject& dog, const char* name, Vec3 hip, const std::shared_ptr<Material>& m) {
    GameObject& leg = engine.CreateObject(name, &dog);
    leg.transform().SetLocalPosition(hip);
    // The mesh is as long as the hip is high and hangs by half of that: a hip at 0.45 gives a box
    // from 0.45 down to 0, so the foot meets the ground.
    AddPart(engine, &leg, "LegMesh", MeshShape::Box, {0, -hip.y / 2, 0}, {0.09f, hip.y, 0.1f}, m);
}

}  // namespace

GameObject& BuildDog(Engine& engine, const std::string& name, GameObject* parent, float scale) {
    auto tan = MakeMaterial("DogTan", {0.78f, 0.56f, 0.3f, 1});
    auto black = MakeMaterial("DogBlack", {0.12f, 0.1f, 0.09f, 1});
    GameObject& root = engine.CreateObject(name, parent);
    GameObject& dog = engine.CreateObject("Figure", &root);
    // Scaling about the ground origin keeps the feet at 0 for any scale; at 0.5 the hips drop to
    // 0.225.
    dog.transform().SetLocalScale({scale, scale, scale});

    GameObject& body = engine.CreateObject("Body", &dog);
    body.transform().SetLocalPosition({0, 0.55f, 0});
    AddPart(engine, &body, "Torso", MeshShape::Box, {}, {0.3f, 0.3f, 0.78f}, tan);
    AddPart(engine, &body, "Saddle", MeshShape::Box, {0, 0.08f, -0.05f}, {0.32f, 0.17f, 0.5f}, black);

    // The skull is centred on this joint, so a turn of the head carries muzzle and ears along.
    GameObject& head = engine.CreateObject("Head", &dog);
    head.transform().SetLocalPosition({0, 0.78f, 0.42f});
    AddPart(engine, &head, "Skull", MeshShape::Box, {}, {0.22f, 0.22f, 0.26f}, tan);
    AddPart(engine, &head, "Muzzle", MeshShape::Box, {0, -0.04f, 0.18f}, {0.12f, 0.1f, 0.16f}, black);
    for (float side : {-1.0f, 1.0f})
        AddPart(engine, &head, "Ear", MeshShape::Cone, {side * 0.07f, 0.16f, -0.04f}, {0.07f, 0.14f, 0.05f},
                black);

    GameObject& tail = engine.CreateObject("Tail", &dog);
    tail.transform().SetLocalPosition({0, 0.62f, -0.4f});
    GameObject& brush = AddPart(engine, &tail, "Brush", MeshShape::Cylinder, {0, -0.08f, -0.12f},
                                {0.07f, 0.32f, 0.07f}, black);
    // Tilts only the brush mesh, leaving the tail joint's own rotation at zero.
    brush.transform().SetLocalEulerAngles({-50, 0, 0});

    Leg(engine, dog, "LegFL", {-0.1f, 0.45f, 0.28f}, tan);
    Leg(engine, dog, "LegFR", {0.1f, 0.45f, 0.28f}, tan);
    Leg(engine, dog, "LegBL", {-0.1f, 0.45f, -0.28f}, black);
    Leg(engine, dog, "LegBR", {0.1f, 0.45f, -0.28f}, black);

    // The Animation sits on the root, one level above "Figure", so the joints lie two levels below
    // it; renaming or moving them can break the clip's hold on them.
    root.AddComponent<Animation>(AnimationDef{DogWalkClip::Shared()});
    return root;
}

}  // namespace kr
