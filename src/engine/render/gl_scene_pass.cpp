#include "engine/render/gl_scene_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gl_scene_shaders.h"

namespace kr {

namespace {

bool CastsShadow(const GameObject& o) {
    return o.tag() == "Dog" || o.tag() == "TrafficCar" || o.name() == "Police_Van" || o.GetComponentByType("Rigidbody");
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

// 1 when the material glows ("_EMISSION"): its "_EmissionColor", or its own colour when none was set.
Color Glow(const Material& m) {
    if (!m.IsKeywordEnabled("_EMISSION")) return {0, 0, 0, 0};
    Color g = m.GetColor("_EmissionColor");
    return g == Color::White() ? m.color : g;
}

}  // namespace

bool GlScenePass::Init(std::string* error) {
    if (!mesh_.Build(shaders::kMeshVertex, shaders::kMeshFragment, {"aPos", "aNormal", "aUv"}, error)) return false;
    u_ = {mesh_.Uniform("uModel"), mesh_.Uniform("uNormalMat"), mesh_.Uniform("uColor"), mesh_.Uniform("uEmission"),
          mesh_.Uniform("uLit"),   mesh_.Uniform("uScale"),     mesh_.Uniform("uTexMap"), mesh_.Uniform("uTexOffset")};
    return quads_.Init(error);
}

void GlScenePass::Gather(Engine& engine) {
    renderers_ = engine.FindComponents<MeshRenderer>();
    casters_.clear();
    std::vector<const MeshRenderer*> parts;
    std::vector<GameObject*> candidates;
    for (MeshRenderer* r : renderers_) {
        // The top-most shadow caster above each renderer casts for it.
        GameObject* caster = nullptr;
        for (GameObject* o = &r->gameObject(); o; o = o->parent())
            if (CastsShadow(*o)) caster = o;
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
                Vec3 corner{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
                Vec3 local = Scale(t.InverseTransformPoint(r->transform().TransformPoint(corner)), s);
                hx = std::max(hx, std::fabs(local.x));
                hz = std::max(hz, std::fabs(local.z));
                bottom = std::min(bottom, local.y);
            }
        if (!parts.empty()) casters_.push_back({o, hx, hz, bottom});
    }
    componentCount_ = engine.objectCount();
    dirty_ = false;
}

bool GlScenePass::Visible(const MeshRenderer& r, const GlView& view, float* distance) const {
    const Vec3 p = r.transform().position();
    const Vec3 s = r.transform().lossyScale();
    const float radius = 0.5f * s.Length();
    const Vec3 v = view.view.TransformPoint(p);
    const float d = -v.z;
    *distance = (p - view.cameraPosition).Length();
    if (d + radius < 0 || d - radius > cullDistance_) return false;
    // Side planes through the eye: |x| against the half-widths of the frustum at that depth.
    const float ty = 1.0f / view.projection.at(1, 1), tx = 1.0f / view.projection.at(0, 0);
    if (std::fabs(v.x) - d * tx > radius * std::sqrt(1 + tx * tx)) return false;
    if (std::fabs(v.y) - d * ty > radius * std::sqrt(1 + ty * ty)) return false;
    return true;
}

void GlScenePass::SetFrameUniforms(const GlView& view, const GlLighting& lighting) {
    mesh_.Use();
    glUniformMatrix4fv(mesh_.Uniform("uViewProj"), 1, GL_FALSE, view.viewProjection.m);
    glUniform3f(mesh_.Uniform("uCamPos"), view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    glUniform4f(mesh_.Uniform("uFog"), lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b,
                lighting.fogDensity);
    const Vec3 l = lighting.lightDirection.Normalized();
    glUniform3f(mesh_.Uniform("uLightDir"), l.x, l.y, l.z);
    glUniform3f(mesh_.Uniform("uLightColor"), lighting.lightColor.r, lighting.lightColor.g, lighting.lightColor.b);
    glUniform3f(mesh_.Uniform("uAmbient"), lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
    glUniform1i(mesh_.Uniform("uTex"), 0);
}

void GlScenePass::DrawMesh(MeshRenderer& r, const GlView&) {
    const Material* m = r.sharedMaterial().get();
    const Transform& t = r.transform();
    const Vec3 scale = t.lossyScale();
    const Mat4 model = Mat4::Trs(t.position(), t.rotation(), scale);
    float normal[9];
    NormalMatrix(model, normal);
    glUniformMatrix4fv(u_.model, 1, GL_FALSE, model.m);
    glUniformMatrix3fv(u_.normal, 1, GL_FALSE, normal);
    glUniform3f(u_.scale, std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    const Color c = m->color;
    glUniform4f(u_.color, c.r, c.g, c.b, r.transparent ? c.a : 1.0f);
    const Color glow = Glow(*m);
    // A glowing surface gives light rather than taking it: drawn at full strength, a little brighter.
    glUniform3f(u_.emission, glow.r * 0.35f, glow.g * 0.35f, glow.b * 0.35f);
    glUniform1f(u_.lit, r.unlit || glow.a > 0 ? 0.0f : 1.0f);
    const GlTexture* tex = m->texture.empty() ? nullptr : textures_.Get(m->texture);
    if (tex) {
        glBindTexture(GL_TEXTURE_2D, tex->id);
        const Vec2 offset = m->GetTextureOffset("_MainTex");
        glUniform4f(u_.texMap, tex->metresU, tex->metresV, 1, tex->wallsOnly ? 1.0f : 0.0f);
        glUniform2f(u_.texOffset, offset.x, offset.y);
    } else {
        glUniform4f(u_.texMap, 0, 0, 0, 0);
    }
    const GlMesh& mesh = meshes_.Get(r.shape);
    if (mesh.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    meshes_.Draw(r.shape);
    ++drawn_;
}

void GlScenePass::DrawOpaque(Engine& engine, const GlView& view, const GlLighting& lighting) {
    if (dirty_ || engine.objectCount() != componentCount_ || engine.time().frameCount % 120 == 0) Gather(engine);
    drawn_ = 0;
    cullDistance_ = view.farClip;
    // Past this distance the fog has swallowed everything (less than 0.2% of the colour is left).
    if (lighting.fogDensity > 0) cullDistance_ = std::min(cullDistance_, 2.5f / lighting.fogDensity);
    opaque_.clear();
    transparent_.clear();
    for (MeshRenderer* r : renderers_) {
        if (!r->visible || !r->isActiveAndEnabled() || !r->sharedMaterial()) continue;
        float distance = 0;
        if (!Visible(*r, view, &distance)) continue;
        (r->transparent ? transparent_ : opaque_).push_back({r, distance});
    }
    // Opaque by texture so the texture changes little; near first so hidden pixels are skipped early.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        const std::string& ta = a.renderer->sharedMaterial()->texture;
        const std::string& tb = b.renderer->sharedMaterial()->texture;
        if (ta != tb) return ta < tb;
        return a.distance < b.distance;
    });
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // the view mirror turns counter-clockwise meshes round
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);
    SetFrameUniforms(view, lighting);
    for (const Item& i : opaque_) DrawMesh(*i.renderer, view);
}

void GlScenePass::DrawBlended(Engine& engine, const GlView& view, const GlLighting& lighting) {
    glEnable(GL_DEPTH_TEST);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Shadows lie on the ground, under anything transparent.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2, -2);
    AddShadows(view);
    quads_.Flush(view, lighting, atlas_.texture());
    glDisable(GL_POLYGON_OFFSET_FILL);

    SetFrameUniforms(view, lighting);
    for (const Item& i : transparent_) DrawMesh(*i.renderer, view);
    glDisable(GL_CULL_FACE);
    AddSprites(engine);
    AddParticles(engine, view);
    quads_.Flush(view, lighting, atlas_.texture());
    glDepthMask(GL_TRUE);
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
        for (Vec3& c : corners) c = t.TransformPoint(c);
        quads_.Add(corners, *image, s->color);
    }
}

void GlScenePass::AddParticles(Engine& engine, const GlView& view) {
    const AtlasRect* disc = atlas_.Sprite("disc_soft");
    if (!disc) return;
    const Vec3 right = view.cameraRotation.Rotate({1, 0, 0}), up = view.cameraRotation.Rotate({0, 1, 0});
    for (ParticleSystem* ps : engine.FindComponents<ParticleSystem>()) {
        if (!ps->isActiveAndEnabled() || UnderCanvas(ps->gameObject())) continue;
        for (const auto& p : ps->particles()) {
            const float t = ps->lifetime > 0 ? Clamp01(p.age / ps->lifetime) : 1;
            const Color c = LerpColor(ps->startColor, ps->endColor, t);
            const Vec3 r = right * (ps->size * 0.5f), u = up * (ps->size * 0.5f);
            const Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
            quads_.Add(corners, *disc, c);
        }
    }
}

}  // namespace kr
