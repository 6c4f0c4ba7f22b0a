// The small scene behaviours around the city and the per-level content roots.
#include <string>

#include "gameplay/LevelTable.h"
#include "platform/render.h"
#include "props/DrawGizmos.h"
#include "props/Rotation.h"
#include "props/tagScript.h"
#include "scenes/gameplay_parts.h"

namespace kr {

namespace {

constexpr Color kConeOrange{1, 0.45f, 0.05f, 1};
constexpr Color kTagYellow{1, 0.85f, 0.2f, 0.9f};

GameObject& Mesh(Engine& engine, GameObject* parent, std::string name, MeshShape shape, Vec3 position,
                 Vec3 scale, Color color) {
    GameObject& o = engine.CreateObject(std::move(name), parent);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalScale(scale);
    auto& mesh = o.AddComponent<MeshRenderer>();
    mesh.shape = shape;
    mesh.material().color = color;
    return o;
}

// The level-1 route from the van's start to its delivery point, marked by five discs that grow in.
void AddLevelOneMarkers(Engine& engine) {
    GameObject& root = engine.CreateObject("LevelOneMarkers");
    root.AddComponent<tagScript>();
    for (int i = 1; i <= tagScript::kMarkers; ++i) {
        GameObject& tag = engine.CreateObject("tag" + std::to_string(i), &root);
        tag.transform().SetLocalPosition({470 + 12.0f * i, 0.06f, 574.5f});
        tag.transform().SetLocalScale({0, 0, 0});
        GameObject& disc =
            Mesh(engine, &tag, "Disc", MeshShape::Cylinder, {0, 0, 0}, {2.4f, 0.05f, 2.4f}, kTagYellow);
        disc.GetComponent<MeshRenderer>()->unlit = true;
    }
}

// A road sign near the first delivery point, leaning a little as old signs do.
void AddLeaningSign(Engine& engine) {
    GameObject& sign = engine.CreateObject("LeaningSign");
    sign.transform().SetLocalPosition({548, 0, 587});
    Mesh(engine, &sign, "Pole", MeshShape::Cylinder, {0, 1.3f, 0}, {0.12f, 2.6f, 0.12f},
         {0.6f, 0.62f, 0.65f, 1});
    Mesh(engine, &sign, "Board", MeshShape::Box, {0, 2.7f, 0}, {1.4f, 0.9f, 0.08f}, {0.15f, 0.4f, 0.85f, 1});
    sign.AddComponent<Rotation>();
}

// Editor-only spheres at the levels' start places.
void AddStartGizmos(Engine& engine) {
    for (int level = 1; level <= LevelTable::kCount; ++level) {
        GameObject& o = engine.CreateObject("StartGizmo" + std::to_string(level));
        o.transform().SetLocalPosition(LevelTable::Find(level)->start);
        auto& gizmo = o.AddComponent<DrawGizmos>();
        gizmo.Clr = {0.2f, 1, 0.3f, 0.5f};
        gizmo.Radius = 2;
    }
}

}  // namespace

// Each level's own content: a few cones at the roadside behind its start place.
std::vector<ObjectRef> BuildLevelContent(Engine& engine) {
    std::vector<ObjectRef> roots;
    for (int level = 1; level <= LevelTable::kCount; ++level) {
        GameObject& root = engine.CreateObject("LPlay" + std::to_string(level));
        root.transform().SetLocalPosition(LevelTable::Find(level)->start);
        for (int c = 0; c < 3; ++c)
            Mesh(engine, &root, "Cone" + std::to_string(c + 1), MeshShape::Cone, {-5.0f + 2.5f * c, 0.4f, 7},
                 {0.5f, 0.8f, 0.5f}, kConeOrange);
        root.SetActive(false);
        roots.push_back(&root);
    }
    return roots;
}

void BuildSceneProps(Engine& engine) {
    AddLevelOneMarkers(engine);
    AddLeaningSign(engine);
    AddStartGizmos(engine);
}

}  // namespace kr
