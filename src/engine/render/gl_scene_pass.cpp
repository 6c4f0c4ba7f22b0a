/*
 * Draws the scene's meshes, blob shadows, sprites and particles. Gather finds the renderers now
 * and then and splits them into static ones, handed to static_, and moving ones, looked at afresh
 * each frame. DrawOpaque culls both, groups them into instanced runs and draws the solid ones;
 * DrawBlended then adds shadows, transparent meshes and, if asked, sprites and particles.
 * DrawOpaque has to come first in a frame, because it fills the transparent list, the cull
 * distance and the counters that DrawBlended goes on using. DrawFloating depends on none of these
 * and can run alone over a kept picture.
 */
#include "engine/render/gl_scene_pass.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

// What the game marked to cast, and whatever physics moves.
bool CastsShadow(const GameObject& o) {
    return o.GetComponent<ShadowCaster>() || o.GetComponentByType("Rigidbody");
}

// Particles under a canvas move in screen pixels; the UI draws those.
bool UnderCanvas(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->GetComponentByType("Canvas")) return true;
    return false;
}

void CollectRenderers(const GameObject& o, std::vector<const MeshRenderer*>& out) {
    if (const MeshRenderer* r = o.GetComponent<MeshRenderer>()) out.push_back(r);
    for (const GameObject* c : o.children()) CollectRenderers(*c, out);
}

// Whether the object or one above it carries a body or casts a blob shadow: it is there to move.
bool MovesWithBody(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (CastsShadow(*p)) return true;
    return false;
}

}  // namespace

void GlScenePass::Init(GlShaderSet& shaders) {
    programs_.Init(shaders);
    quads_.Init(shaders);
}

// Sorting into static and moving is skipped when the same renderers come back in the same order.
// Equal pointers alone do not prove equal objects, as an address can be reused, so dirty_ forces
// the sorting. Casters are measured every time, since their extents depend on transforms too.
void GlScenePass::Gather(Engine& engine) {
    std::vector<MeshRenderer*> found = engine.FindComponents<MeshRenderer>();
    const bool unchanged = !dirty_ && found == renderers_;
    renderers_ = std::move(found);
    GatherCasters();
    if (!unchanged) SortOutStatic();
    componentCount_ = engine.objectCount();
    dirty_ = false;
}

void GlScenePass::SortOutStatic() {
    std::vector<MeshRenderer*> still;
    moving_.clear();
    for (MeshRenderer* r : renderers_) {
        // A renderer that is hidden now goes to the moving list, where Drawable is asked each
        // frame, so it appears as soon as it is shown. Transparent ones stay out because they must
        // be sorted by distance, and one that has moved before is not tried as static again.
        const bool stays =
            !moved_.count(r) && Drawable(*r) && !r->transparent && !MovesWithBody(r->gameObject());
        (stays ? still : moving_).push_back(r);
    }
    static_.Build(still);
}

void GlScenePass::GatherCasters() {
    casters_.clear();
    std::vector<const MeshRenderer*> parts;
    std::vector<GameObject*> candidates;
    for (MeshRenderer* r : renderers_) {
        // The top-most shadow caster above each renderer casts for it.
        GameObject* caster = nullptr;
        for (GameObject* o = &r->gameObject(); o; o = o->parent())
            if (CastsShadow(*o)) caster = o;
        // Keeps one entry per caster, however many renderers hang below it; otherwise its shadow
        // would be laid several times and come out darker.
        if (caster && std::find(candidates.begin(), candidates.end(), caster) == candidates.end())
            candidates.push_back(caster);
    }
    for (GameObject* o : candidates) {
        parts.clear();
        CollectRenderers(*o, parts);
        const Transform& t = o->transform();
        const Vec3 s = t.lossyScale();
        float hx = 0, hz = 0, bottom = 1e9f;
        for (const MeshRenderer* r : parts)
            for (int i = 0; i < 8; ++i) {
                // The bits of `i` pick a corner of the unit cube: 5 (binary 101) gives +0.5, -0.5,
                // +0.5.
                Vec3 corner{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
                // The inverse transform divides the caster's scale out, so it is multiplied back
                // in to get world lengths along the caster's axes. For a caster of scale 2 with a
                // unit box of its own, a corner at 0.5 gives a half width of 1.
                Vec3 local = Scale(t.InverseTransformPoint(r->transform().TransformPoint(corner)), s);
                hx = std::max(hx, std::fabs(local.x));
                hz = std::max(hz, std::fabs(local.z));
                bottom = std::min(bottom, local.y);
            }
        // Without parts, `bottom` would still be its 1e9 starting value, so such a caster is left
        // out.
        if (!parts.empty()) casters_.push_back({o, hx, hz, bottom});
    }
}

// Has to pass before InstanceOf, which dereferences the material without a check.
bool GlScenePass::Drawable(const MeshRenderer& r) {
    return r.visible && r.isActiveAndEnabled() && r.sharedMaterial();
}

// Takes the mesh as filling a unit cube round its origin, so half the length of the scale is the
// radius of the enclosing sphere: scale (3, 4, 12) has length 13 and radius 6.5.
bool GlScenePass::Visible(const MeshRenderer& r, const GlView& view, float* distance) const {
    return SphereInView(view, r.transform().position(), 0.5f * r.transform().lossyScale().Length(),
                        cullDistance_, distance);
}

// Turns items into runs by starting a new one wherever shape, detail or texture changes from the
// item before. With `merge` the items are sorted first, so each combination gives one run whose
// distance is that of its nearest item. Without it the given order is kept and just neighbours
// join: A A B A makes three runs of 2, 1 and 1.
void GlScenePass::AddRuns(std::vector<GlDrawItem>& items, bool merge, GlInstanceBuffer& stream) {
    // Shape and detail first; most items share their texture's string, so it is rarely compared.
    auto order = [](const GlDrawItem& a, const GlDrawItem& b) {
        if (a.shape != b.shape) return a.shape < b.shape ? -1 : 1;
        if (a.detail != b.detail) return a.detail < b.detail ? -1 : 1;
        return a.texture == b.texture ? 0 : a.texture->compare(*b.texture);
    };
    if (merge)
        std::sort(items.begin(), items.end(), [&](const GlDrawItem& a, const GlDrawItem& b) {
            const int k = order(a, b);
            return k != 0 ? k < 0 : a.distance < b.distance;
        });
    instances_.clear();
    const size_t firstRun = runs_.size();
    for (size_t k = 0; k < items.size(); ++k) {
        if (k == 0 || order(items[k - 1], items[k]) != 0) {
            GlMeshRun run;
            run.shape = items[k].shape;
            run.detail = items[k].detail;
            run.texture = *items[k].texture;
            // Counted from the start of this call's upload, so runs still waiting to be drawn must
            // not share a stream with a later call.
            run.first = static_cast<GLint>(instances_.size());
            run.distance = items[k].distance;
            runs_.push_back(run);
        }
        ++runs_.back().count;
        instances_.push_back(items[k].instance);
    }
    stream.Upload(instances_);
    // The buffer gets its id in its first Upload, so the runs can take it just now; runs added by
    // earlier calls keep theirs.
    for (size_t i = firstRun; i < runs_.size(); ++i) runs_[i].buffer = stream.id();
}

void GlScenePass::DrawRun(const GlMeshRun& run) {
    const GlMesh& mesh = meshes_.Get(run.shape, run.detail);
    // A variant that cannot be built leaves the run undrawn and uncounted.
    if (!programs_.Use(mesh.flatFaces, run.texture.empty() ? nullptr : textures_.Get(run.texture))) return;
    if (mesh.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    meshes_.DrawInstances(run);
    ++drawCalls_;
    drawn_ += static_cast<size_t>(run.count);
    triangles_ += static_cast<size_t>(run.count) * static_cast<size_t>(mesh.indexCount / 3);
}

void GlScenePass::DrawOpaque(Engine& engine, const GlView& view, const GlLighting& lighting) {
    // The object count does not show a component added to an existing object; the gathering every
    // 120 frames picks that up.
    if (dirty_ || engine.objectCount() != componentCount_ || engine.time().frameCount % 120 == 0)
        Gather(engine);
    // What static_ hands back joins the moving list at once, so it is still drawn this frame, and
    // moved_ keeps it there at later sortings.
    for (MeshRenderer* r : static_.Refresh()) {
        moved_.insert(r);
        moving_.push_back(r);
    }
    drawn_ = drawCalls_ = triangles_ = 0;
    cullDistance_ = view.farClip;
    // Past this distance the fog has swallowed everything (less than 0.2% of the colour is left).
    if (lighting.fogDensity > 0) cullDistance_ = std::min(cullDistance_, 2.5f / lighting.fogDensity);
    opaque_.clear();
    transparent_.clear();
    for (MeshRenderer* r : moving_) {
        if (!Drawable(*r)) continue;
        float distance = 0;
        if (!Visible(*r, view, &distance)) continue;
        const int detail =
            DetailFor(r->shape, PixelsAt(view, RoundRadius(r->shape, r->transform().lossyScale()), distance));
        (r->transparent ? transparent_ : opaque_)
            .push_back({&r->sharedMaterial()->texture, r->shape, distance, InstanceOf(*r), detail});
    }
    static_.AddVisible(view, cullDistance_, opaque_);
    runs_.clear();
    // Each run carries its own buffer and first instance, so runs can be reordered without
    // touching the uploaded instances.
    AddRuns(opaque_, true, opaqueStream_);
    // Nearest first, so the pixels a nearer run hides are skipped by the depth test before shading; with a
    // dozen runs a frame, the texture changes cost nothing.
    std::sort(runs_.begin(), runs_.end(),
              [](const GlMeshRun& a, const GlMeshRun& b) { return a.distance < b.distance; });

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // the view mirror turns counter-clockwise meshes round
    glCullFace(GL_BACK);
    // The mesh shader samples unit 0, and Use binds its texture to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
    programs_.SetFrame(view, lighting);
    for (const GlMeshRun& run : runs_) DrawRun(run);
}

void GlScenePass::DrawBlended(Engine& engine, const GlView& view, const GlLighting& lighting, bool floating) {
    glEnable(GL_DEPTH_TEST);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Shadows lie on the ground, under anything transparent.
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are tested against the solid world's depth but write none, so they do not
    // cut holes in each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the shadows slightly towards the camera in depth, so they do not flicker against the
    // ground they lie on.
    glPolygonOffset(-2, -2);
    AddShadows(view);
    quads_.Flush(view, lighting, atlas_.texture());
    glDisable(GL_POLYGON_OFFSET_FILL);

    // Farthest first, since each surface blends over what is already there; AddRuns must not merge
    // here, as its sort would undo this order.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const GlDrawItem& a, const GlDrawItem& b) { return a.distance > b.distance; });
    runs_.clear();
    AddRuns(transparent_, false, blendedStream_);
    // The sky and the shadow quads were drawn since DrawOpaque, so the mesh variants have to be
    // bound afresh.
    programs_.SetFrame(view, lighting);
    for (const GlMeshRun& run : runs_) DrawRun(run);
    // The last run may have left culling on, and sprites can be seen from behind.
    glDisable(GL_CULL_FACE);
    if (floating) {
        AddSprites(engine);
        AddParticles(engine, view);
        quads_.Flush(view, lighting, atlas_.texture());
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// The depth test is off, so nothing in the picture underneath hides a sprite or particle.
void GlScenePass::DrawFloating(Engine& engine, const GlView& view, const GlLighting& lighting) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    AddSprites(engine);
    AddParticles(engine, view);
    quads_.Flush(view, lighting, atlas_.texture());
    glDisable(GL_BLEND);
}

void GlScenePass::AddShadows(const GlView& view) {
    const AtlasRect* disc = atlas_.Sprite("disc_soft");
    if (!disc) return;
    for (const Caster& c : casters_) {
        if (!c.object->activeInHierarchy()) continue;
        const Transform& t = c.object->transform();
        const Vec3 p = t.position();
        if ((p - view.cameraPosition).Length() > cullDistance_) continue;
        // Flat on the ground below the lowest point, turned with the object's heading.
        Vec3 f = t.forward();
        f.y = 0;
        // An object pointing straight up or down has no heading left once flattened, and
        // normalizing it would divide by almost zero; world forward stands in.
        f = f.Length() > 1e-4f ? f.Normalized() : Vec3{0, 0, 1};
        const Vec3 right{f.z, 0, -f.x};
        const float y = p.y + c.bottom + 0.05f;
        const Vec3 centre{p.x, y, p.z};
        // A little wider than the body, so the shade shows past the wheels.
        const Vec3 ax = right * (c.halfX * 1.3f + 0.25f), az = f * (c.halfZ * 1.15f + 0.25f);
        const Vec3 corners[4] = {centre - ax - az, centre + ax - az, centre + ax + az, centre - ax + az};
        quads_.Add(corners, *disc, {0, 0, 0, 0.8f});
    }
}

void GlScenePass::AddSprites(Engine& engine) {
    for (SpriteRenderer* s : engine.FindComponents<SpriteRenderer>()) {
        if (!s->isActiveAndEnabled()) continue;
        const AtlasRect* image = atlas_.Sprite(s->sprite.empty() ? "circle" : s->sprite);
        if (!image) continue;
        const Transform& t = s->transform();
        Vec3 corners[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        // The unit square takes the object's own rotation and scale, so unlike a particle a sprite
        // does not turn to the camera.
        for (Vec3& c : corners) c = t.TransformPoint(c);
        quads_.Add(corners, *image, s->color);
    }
}

void GlScenePass::AddParticles(Engine& engine, const GlView& view) {
    const AtlasRect* disc = atlas_.Sprite("disc_soft");
    if (!disc) return;
    // The camera's right and up axes in world space span each quad, so particles face the viewer.
    const Vec3 right = view.cameraRotation.Rotate({1, 0, 0}), up = view.cameraRotation.Rotate({0, 1, 0});
    for (ParticleSystem* ps : engine.FindComponents<ParticleSystem>()) {
        if (!ps->isActiveAndEnabled() || UnderCanvas(ps->gameObject())) continue;
        for (const auto& p : ps->particles()) {
            // Age 0.5 of a lifetime of 2 gives 0.25, a quarter of the way to the end colour. A
            // lifetime of zero takes the end colour, avoiding the division.
            const float t = ps->lifetime > 0 ? Clamp01(p.age / ps->lifetime) : 1;
            const Color c = LerpColor(ps->startColor, ps->endColor, t);
            const Vec3 r = right * (ps->size * 0.5f), u = up * (ps->size * 0.5f);
            const Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                     p.position - r + u};
            quads_.Add(corners, *disc, c);
        }
    }
}

}  // namespace kr
