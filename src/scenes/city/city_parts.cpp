/*
 * Turns a name, a shape, a position and a size into an engine object with a mesh. MakeMaterial
 * supplies the looks, AddPart builds the visible object under its parent, and AddSolidPart goes
 * through AddPart with a box and then gives it a collider.
 */
#include "scenes/city/city_parts.h"

namespace kr {

std::shared_ptr<Material> MakeMaterial(const std::string& name, Color color, const std::string& texture) {
    auto m = std::make_shared<Material>(name);
    m->color = color;
    m->texture = texture;
    return m;
}

GameObject& AddPart(Engine& engine, GameObject* parent, const std::string& name, MeshShape shape,
                    Vec3 position, Vec3 size, std::shared_ptr<Material> material, bool unlit,
                    bool transparent) {
    GameObject& o = engine.CreateObject(name, parent);
    // Position and size are local to the parent, so group objects such as a tree stay unscaled and
    // only their parts are sized.
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalScale(size);
    auto& mesh = o.AddComponent<MeshRenderer>();
    mesh.shape = shape;
    mesh.unlit = unlit;
    mesh.transparent = transparent;
    mesh.SetSharedMaterial(std::move(material));
    return o;
}

GameObject& AddSolidPart(Engine& engine, GameObject* parent, const std::string& name, Vec3 position,
                         Vec3 size, std::shared_ptr<Material> material) {
    GameObject& o = AddPart(engine, parent, name, MeshShape::Box, position, size, std::move(material));
    // The collider is one unit and takes the object's scale, so it fits the mesh exactly.
    o.AddComponent<Collider>();
    return o;
}

}  // namespace kr
