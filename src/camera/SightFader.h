#pragma once
// Thin things between the driving camera and the van (a signal pole, a street lamp, a tree) fade out of
// the way instead of filling the screen; the camera does not pull in for them as it does for a wall.
// Every late frame, on the camera's object, it casts from the camera to the van's middle and both its
// ends; the prop of every thin solid hit (its parent, the whole tree or signal) fades to `fadedAlpha`
// within `fadeSeconds`, and comes back the same way once it stands clear.
//
// A camera and van that hold still (to the bit, as at a stop) with nothing on a body moving near the
// lines of sight see the same things in the way: those are marked again without casting.
#include <optional>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace kr {

// A solid no wider than `kThinMetres` either way across: a pole or a trunk, not a wall.
inline constexpr float kThinMetres = 1.0f;
bool IsThin(const Collider& collider);
// Whether `o` is `root` or lies under it.
bool IsPartOf(const GameObject* o, const GameObject& root);

class SightFader : public Component {
    KR_COMPONENT(SightFader)
public:
    std::string targetName = "Police_Van";
    float fadedAlpha = 0.2f;
    float fadeSeconds = 0.2f;

    void OnLateUpdate() override;
    // The props faded (or fading back) now.
    size_t fadedCount() const { return faded_.size(); }
    // How far a prop is faded: 1 drawn as built, `fadedAlpha` fully faded; 1 for a prop not faded.
    float AlphaOf(const GameObject& prop) const;

private:
    struct Faded {
        ObjectRef prop;
        float alpha = 1;
        bool inTheWay = false;
        std::vector<bool> wasTransparent;  // per renderer, in the order of the prop's renderers
    };
    // The lines of sight of one frame: from the eye to the van's middle and both its ends.
    struct Sight {
        Vec3 eye;
        Vec3 to[3];
    };
    void MarkInTheWay(Vec3 eye, Vec3 to, const GameObject& target);
    void Mark(GameObject& prop);
    // Marks what stands in the way of `sight`, from the last frame's findings when they still hold.
    void MarkAlong(const Sight& sight, const GameObject& target);
    void Apply(Faded& f, float dt);

    ObjectRef target_;
    std::vector<Faded> faded_;
    // The last sight cast, the props it marked in their order, and the world's state along it (taken
    // once the sight held still for a frame).
    std::optional<Sight> cast_;
    ObjectId castFor_;
    std::vector<ObjectRef> marked_;
    std::optional<Physics::Region> region_;
};

}  // namespace kr
