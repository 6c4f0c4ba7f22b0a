#pragma once
// Draws the world: the opaque meshes (grouped by texture), blob shadows under vehicles and dogs, the
// transparent meshes back to front, world sprites and particles. Lists of renderers are gathered again
// only when the scene changed.
//
// Blob shadows: a dark soft disc on the ground under every object that is tagged "Dog" or "TrafficCar",
// is named "Police_Van", or carries a "Rigidbody" component, sized by the meshes under it.
#include <string>
#include <vector>

#include "engine/render/gl_mesh.h"
#include "engine/render/gl_shader.h"
#include "engine/render/gl_textures.h"
#include "engine/render/ui/gl_ui_atlas.h"
#include "engine/render/gl_view.h"
#include "engine/render/gl_world_quads.h"
#include "platform/render.h"

namespace kr {

class GlScenePass {
public:
    GlScenePass(GlTextures& textures, const GlUiAtlas& atlas) : textures_(textures), atlas_(atlas) {}
    bool Init(std::string* error);
    // The scene's objects changed (loaded, created or destroyed): gather the lists again before drawing.
    void Invalidate() { dirty_ = true; }
    // The opaque meshes, then (after the sky has filled what they left) the shadows, transparent meshes,
    // sprites and particles.
    void DrawOpaque(Engine& engine, const GlView& view, const GlLighting& lighting);
    void DrawBlended(Engine& engine, const GlView& view, const GlLighting& lighting);
    // What the last Draw sent: for the benchmark and tests.
    size_t drawnMeshes() const { return drawn_; }

private:
    struct Item {
        MeshRenderer* renderer;
        float distance;
    };
    struct Caster {
        GameObject* object;
        float halfX, halfZ;  // the footprint in the object's own axes, metres
        float bottom;        // lowest point of its meshes below the object's origin, metres
    };
    void Gather(Engine& engine);
    void DrawMesh(MeshRenderer& r, const GlView& view);
    void SetFrameUniforms(const GlView& view, const GlLighting& lighting);
    void AddShadows(const GlView& view);
    void AddParticles(Engine& engine, const GlView& view);
    void AddSprites(Engine& engine);
    bool Visible(const MeshRenderer& r, const GlView& view, float* distance) const;

    GlTextures& textures_;
    const GlUiAtlas& atlas_;
    GlShader mesh_;
    GlMeshes meshes_;
    GlWorldQuads quads_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Caster> casters_;
    std::vector<Item> opaque_, transparent_;
    bool dirty_ = true;
    size_t componentCount_ = 0;
    size_t drawn_ = 0;
    float cullDistance_ = 1e9f;
    struct Uniforms {
        GLint model, normal, color, emission, lit, scale, texMap, texOffset;
    } u_{};
};

}  // namespace kr
