#pragma once
// Small helpers the city and van builders share: a primitive mesh part with a material, and static
// colliders fitted to it.
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace kr {

// A material of one colour, with a procedural texture by name ("" for none).
std::shared_ptr<Material> MakeMaterial(const std::string& name, Color color, const std::string& texture = "");

// A child object with a primitive mesh, placed and sized (the primitive is one metre across).
GameObject& AddPart(Engine& engine, GameObject* parent, const std::string& name, MeshShape shape,
                    Vec3 position, Vec3 size, std::shared_ptr<Material> material, bool unlit = false,
                    bool transparent = false);

// The same part with a solid box collider of its own size: a static obstacle when no body carries it.
GameObject& AddSolidPart(Engine& engine, GameObject* parent, const std::string& name, Vec3 position,
                         Vec3 size, std::shared_ptr<Material> material);

}  // namespace kr
