#pragma once
// Draws the world: the opaque meshes (in runs of one shape and texture, each one instanced draw call),
// blob shadows under vehicles and dogs, the transparent meshes back to front, world sprites and
// particles. Lists of renderers are gathered again only when the scene changed.
//
// Meshes that stay put (none of their objects carries a body or casts a blob shadow) come ready from
// GlStaticMeshes, a grid cell at a time; the rest, and any that has moved, been hidden or had its material
// changed since, are looked at one by one every frame. Both go into the same runs.
//
// Blob shadows: a dark soft disc on the ground under every object that carries a ShadowCaster or a
// "Rigidbody" component, sized by the meshes under it.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render/gl_mesh.h"
#include "engine/render/gl_mesh_instance.h"
#include "engine/render/gl_mesh_programs.h"
#include "engine/render/gl_static_meshes.h"
#include "engine/render/gl_textures.h"
#include "engine/render/gl_view.h"
#include "engine/render/gl_world_quads.h"
#include "engine/render/ui/gl_ui_atlas.h"
#include "platform/render.h"

namespace kr {

class GlScenePass {
public:
    GlScenePass(GlTextures& textures, const GlUiAtlas& atlas)
        : textures_(textures), atlas_(atlas), opaqueStream_(GL_STREAM_DRAW), blendedStream_(GL_STREAM_DRAW) {}
    void Init(GlShaderSet& shaders);
    // The scene's objects changed (created or destroyed): gather the lists again before drawing.
    void Invalidate() { dirty_ = true; }
    // A new scene: as Invalidate, and what moved in the last one is forgotten.
    void Reset() {
        dirty_ = true;
        moved_.clear();
    }
    // The opaque meshes, then (after the sky has filled what they left) the shadows, transparent meshes,
    // sprites and particles.
    // Without `floating`, the sprites and particles are left to DrawFloating.
    void DrawOpaque(Engine& engine, const GlView& view, const GlLighting& lighting);
    void DrawBlended(Engine& engine, const GlView& view, const GlLighting& lighting, bool floating = true);
    // The sprites and particles alone, over whatever is drawn (no depth test: in front of a backdrop).
    void DrawFloating(Engine& engine, const GlView& view, const GlLighting& lighting);
    // What the last frame sent: mesh draw calls, the meshes they drew and their triangles, for the
    // benchmark and tests.
    size_t meshDrawCalls() const { return drawCalls_; }
    size_t drawnMeshes() const { return drawn_; }
    size_t drawnTriangles() const { return triangles_; }

private:
    struct Caster {
        GameObject* object;
        float halfX, halfZ;  // the footprint in the object's own axes, metres
        float bottom;        // lowest point of its meshes below the object's origin, metres
    };
    void Gather(Engine& engine);
    void GatherCasters();
    void SortOutStatic();
    // Instances of the items into `stream`, in runs of one shape and texture; `merge` joins every item of a
    // kind into one run, else only neighbours are joined (keeps the back-to-front order).
    void AddRuns(std::vector<GlDrawItem>& items, bool merge, GlInstanceBuffer& stream);
    void DrawRun(const GlMeshRun& run);
    void AddShadows(const GlView& view);
    void AddParticles(Engine& engine, const GlView& view);
    void AddSprites(Engine& engine);
    bool Visible(const MeshRenderer& r, const GlView& view, float* distance) const;
    static bool Drawable(const MeshRenderer& r);

    GlTextures& textures_;
    const GlUiAtlas& atlas_;
    GlMeshPrograms programs_;
    GlMeshes meshes_;
    GlWorldQuads quads_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<MeshRenderer*> moving_;              // drawn one by one: the renderers not in `static_`
    std::unordered_set<const MeshRenderer*> moved_;  // left the batches in this scene: not batched again
    GlStaticMeshes static_;
    std::vector<Caster> casters_;
    std::vector<GlDrawItem> opaque_, transparent_;
    std::vector<GlMeshRun> runs_;
    std::vector<GlInstance> instances_;
    GlInstanceBuffer opaqueStream_, blendedStream_;
    bool dirty_ = true;
    size_t componentCount_ = 0;
    size_t drawn_ = 0, drawCalls_ = 0, triangles_ = 0;
    float cullDistance_ = 1e9f;
};

}  // namespace kr
