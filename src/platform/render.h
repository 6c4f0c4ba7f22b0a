#pragma once
// What the scenes give the renderer: materials, mesh and sprite renderers, lights, cameras, particle
// systems and the scene's render settings (sky, fog, ambient light). Headless runs keep all of it as
// state; the on-screen renderer draws it.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace kr {

// A material: a main colour, named float, colour and texture-offset properties, and keywords. Shared by
// pointer: every renderer holding the same material draws the change.
class Material {
public:
    explicit Material(std::string name = "Material") : name(std::move(name)) {}
    std::string name;
    std::string texture;  // a procedural texture by name ("asphalt", "windows", ...), empty for none
    Color color = Color::White();

    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, Color value) { colors_[property] = value; }
    Vec2 GetTextureOffset(const std::string& property) const;
    void SetTextureOffset(const std::string& property, Vec2 offset) { offsets_[property] = offset; }
    void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) > 0; }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, Vec2> offsets_;
    std::set<std::string> keywords_;
};

enum class MeshShape { Box, Sphere, Cylinder, Cone, Plane, Quad, Torus, Arrow };

// A mesh built from a primitive, sized by the object's scale.
class MeshRenderer : public Component {
    KR_COMPONENT(MeshRenderer)
public:
    MeshShape shape = MeshShape::Box;
    bool visible = true;
    bool unlit = false;        // drawn in its colour without lighting (glows, markers)
    bool transparent = false;  // alpha-blended (marker columns)
    std::vector<std::shared_ptr<Material>> sharedMaterials{std::make_shared<Material>()};

    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
    }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // The renderer's own copy of its first material, made on first use so changes stay with this object.
    Material& material();

private:
    bool ownsMaterial_ = false;
};

// Marks an object that casts a blob shadow on the ground, sized by every mesh below it (its own and its
// descendants'), for things that move about the world. A marked object below another marked one, or below
// one that carries a Rigidbody, casts with that one rather than alone.
class ShadowCaster : public Component {
    KR_COMPONENT(ShadowCaster)
};

// A flat image in the world (2D toolkit sprites and sprite renderers alike).
class SpriteRenderer : public Component {
    KR_COMPONENT(SpriteRenderer)
public:
    std::string sprite;  // a procedural sprite by name
    Color color = Color::White();
    int sortingOrder = 0;
    std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>("Sprite");
};

enum class LightType { Directional, Point };

class Light : public Component {
    KR_COMPONENT(Light)
public:
    LightType lightType = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;  // point lights
};

class Camera : public Component {
    KR_COMPONENT(Camera)
public:
    float fieldOfView = 60;      // vertical, degrees
    float orthographicSize = 5;  // half the view height in world units, for layouts that scale with it
    float nearClip = 0.3f;
    float farClip = 1500;
    Color background{0.55f, 0.75f, 0.95f, 1};
    // The first enabled camera tagged "MainCamera"; null when there is none.
    static Camera* Main(const Engine& engine);
    // A point on the screen (pixels from bottom-left, z = distance in front of the camera) in the world.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
};

// A small particle system: emits sprites in a cone while playing.
class ParticleSystem : public Component {
    KR_COMPONENT(ParticleSystem)
public:
    int sortingOrder = 0;
    float rate = 20;        // particles per second
    float lifetime = 1.5f;  // seconds
    float speed = 2;        // metres (or pixels on a canvas) per second
    float size = 0.3f;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    bool playOnStart = false;

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

    struct Particle {
        Vec3 position, velocity;
        float age = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    void OnStart() override;
    void OnUpdate() override;

private:
    bool playing_ = false;
    float emitDebt_ = 0;
    uint32_t seed_ = 12345;
    std::vector<Particle> particles_;
};

// The scene-wide look: sky, fog and ambient light. The sky material's "_Rotation" turns it (degrees)
// and "_Tint" colours it.
struct RenderSettings {
    std::shared_ptr<Material> skybox = std::make_shared<Material>("Skybox");
    bool fog = false;
    Color fogColor{0.75f, 0.82f, 0.9f, 1};
    float fogDensity = 0.004f;
    Color ambientLight{0.45f, 0.47f, 0.52f, 1};
    // The most of each side of the window's resolution the world needs: below 1 for a scene whose world
    // is only a soft backdrop behind its UI (a menu), drawn smaller and stretched, the UI still sharp on
    // top. Screenshots always draw it at full resolution.
    float backdropScale = 1;
    // Such a backdrop that changes slowly (a turning sky, drifting clouds) is drawn again only every this
    // many frames; the frames between show the last one, with the world's sprites and particles drawn
    // over it every frame.
    int backdropFrames = 1;
};

// The drawing surface in pixels, for layouts and screen-to-world conversions.
struct Screen {
    int width = 1280;
    int height = 720;
};

}  // namespace kr
