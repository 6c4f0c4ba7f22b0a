/*
 * Registers the rendering components and gives the bodies of their methods. The Describe methods
 * name fields and methods to a type builder. MeshRenderer shares a Material until material() is
 * called, which swaps in a private copy. Camera turns screen pixels into world points and back
 * with a pair of inverse formulas, and ParticleSystem ages, removes and emits its particles in
 * each update.
 */
#include <cmath>

#include "platform/render.h"

namespace kr {

KR_REGISTER(MeshRenderer)
KR_REGISTER(ShadowCaster)
KR_REGISTER(SpriteRenderer)
KR_REGISTER(Light)
KR_REGISTER(Camera)
KR_REGISTER(ParticleSystem)

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) { t.Field("visible", &MeshRenderer::visible); }
void ShadowCaster::Describe(TypeBuilder<ShadowCaster>&) {}
void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);
}
void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color).Field("intensity", &Light::intensity);
}
void Camera::Describe(TypeBuilder<Camera>& t) { t.Field("fieldOfView", &Camera::fieldOfView); }
void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Field("sortingOrder", &ParticleSystem::sortingOrder)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop);
}

float Material::GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

Color Material::GetColor(const std::string& property) const {
    // The main colour lives in its own member, so this name never reaches the map; another name
    // that was not set reads as white.
    if (property == "_Color") return color;
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::White() : it->second;
}

Vec2 Material::GetTextureOffset(const std::string& property) const {
    auto it = offsets_.find(property);
    return it == offsets_.end() ? Vec2{} : it->second;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
    ownsMaterial_ = false;
}

Material& MeshRenderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
    // Copies slot 0 once, so changes through the returned reference do not show on other renderers
    // holding the same Material. SetSharedMaterial clears the flag, and the next call then copies
    // the new one.
    if (!ownsMaterial_) {
        sharedMaterials[0] = std::make_shared<Material>(*sharedMaterials[0]);
        ownsMaterial_ = true;
    }
    return *sharedMaterials[0];
}

// Through the engine's list of cameras, which it keeps while no component comes or goes: the pointer,
// the UI and the renderer ask every frame, and a walk over every object by tag is a city's worth.
Camera* Camera::Main(const Engine& engine) {
    for (Camera* c : engine.FindComponents<Camera>())
        if (c->isActiveAndEnabled() && c->gameObject().tag() == "MainCamera") return c;
    return nullptr;
}

namespace {
constexpr float kDegToRad = 3.14159265f / 180.0f;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Screen& s = engine().screen();
    // Half the visible height at depth z, from a vertical field of view in degrees. With 60
    // degrees and z = 10 it is about 5.77, and on a 1920 x 1080 screen halfW is about 10.26, so
    // pixel x = 1920 lands at local x = 10.26.
    float halfH = std::tan(fieldOfView * 0.5f * kDegToRad) * screen.z;
    float halfW = halfH * static_cast<float>(s.width) / static_cast<float>(s.height);
    float nx = screen.x / static_cast<float>(s.width) * 2 - 1;
    float ny = screen.y / static_cast<float>(s.height) * 2 - 1;
    Vec3 local{nx * halfW, ny * halfH, screen.z};
    return transform().position() + transform().rotation().Rotate(local);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Screen& s = engine().screen();
    Vec3 local = transform().rotation().Inverse().Rotate(world - transform().position());
    // At or behind the camera plane the divisions below would blow up or mirror the point, so x
    // and y are 0 and the caller can tell by z.
    if (local.z <= 1e-6f) return {0, 0, local.z};
    float halfH = std::tan(fieldOfView * 0.5f * kDegToRad) * local.z;
    float halfW = halfH * static_cast<float>(s.width) / static_cast<float>(s.height);
    return {(local.x / halfW + 1) * 0.5f * static_cast<float>(s.width),
            (local.y / halfH + 1) * 0.5f * static_cast<float>(s.height), local.z};
}

void ParticleSystem::OnStart() {
    if (playOnStart) Play();
}

// Particles rise in a loose cone from the object and fade out; the same seed gives the same motion in
// every run.
void ParticleSystem::OnUpdate() {
    const float dt = static_cast<float>(engine().time().deltaTime);
    for (auto& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    // A stopped system still ages and removes the particles in flight; only emission ends here.
    if (!playing_) return;
    // The debt carries fractions of a particle between frames: a rate of 10 and a dt of 0.25 add
    // 2.5, so two are emitted and 0.5 waits.
    emitDebt_ += rate * dt;
    auto random = [this] {
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    };
    while (emitDebt_ >= 1 && particles_.size() < 500) {
        emitDebt_ -= 1;
        // Braces evaluate left to right, so x takes the first random number and z the second,
        // which keeps the motion repeatable.
        Vec3 dir = Vec3{random() * 0.4f, 1, random() * 0.4f}.Normalized();
        particles_.push_back({transform().position(), dir * speed, 0});
    }
}

}  // namespace kr
