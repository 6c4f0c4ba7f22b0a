/*
 * Finds the thin props that cross three lines from this object to its target, and eases their
 * alpha down and back up. Each late frame clears the flags in `faded_`, lets MarkAlong set them
 * again by fresh casts or by replaying `marked_`, then steps the alphas. Entries are erased last,
 * so a prop that is fully back has had its renderers restored before its record goes.
 */
#include "camera/SightFader.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"

namespace kr {

KR_REGISTER(SightFader)

void SightFader::Describe(TypeBuilder<SightFader>& t) {
    t.Field("targetName", &SightFader::targetName)
        .Field("fadedAlpha", &SightFader::fadedAlpha)
        .Field("fadeSeconds", &SightFader::fadeSeconds);
}

namespace {

constexpr int kCasts = 4;  // things stepped past on one line of sight
// Metres around the lines of sight within which a body's move counts: more than any rounding of a ray's
// end.
constexpr float kRegionPad = 0.5f;

// The prop a part belongs to: its parent, unless it stands alone.
GameObject& PropOf(GameObject& part) { return part.parent() ? *part.parent() : part; }

// The prop's own renderer comes first, then its direct children's; deeper ones are not reached.
// Mark and Apply pair flags with renderers by this order.
std::vector<MeshRenderer*> RenderersOf(GameObject& prop) {
    std::vector<MeshRenderer*> out;
    if (auto* own = prop.GetComponent<MeshRenderer>()) out.push_back(own);
    for (GameObject* child : prop.children())
        if (auto* r = child->GetComponent<MeshRenderer>()) out.push_back(r);
    return out;
}

}  // namespace

bool IsPartOf(const GameObject* o, const GameObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// Height is left out, so a tall pole still counts. Scale matters: a box 0.5 wide under a scale of
// 3 is 1.5 m across and not thin.
bool IsThin(const Collider& collider) {
    if (collider.isTrigger || collider.shape != ColliderShape::Box) return false;
    const Vec3 scale = collider.transform().lossyScale();
    return std::fabs(collider.size.x * scale.x) <= kThinMetres &&
           std::fabs(collider.size.z * scale.z) <= kThinMetres;
}

float SightFader::AlphaOf(const GameObject& prop) const {
    for (const Faded& f : faded_)
        if (f.prop.get() == &prop) return f.alpha;
    return 1;
}

void SightFader::MarkInTheWay(Vec3 eye, Vec3 to, const GameObject& target) {
    Vec3 ray = to - eye;
    const float length = ray.Length();
    if (length < 1e-3f) return;
    const Vec3 dir = ray / length;
    float travelled = 0;
    for (int i = 0; i < kCasts && travelled < length; ++i) {
        RaycastHit hit;
        // The target met first ends the line as nothing met does.
        if (!Physics::RaycastShortOf(engine(), eye + dir * travelled, dir, length - travelled, target,
                                     &hit) ||
            !hit.collider)
            return;
        // The small step keeps the next cast from starting on the surface just hit: after a hit at
        // 4 m it starts at 4.05 m.
        travelled += hit.distance + 0.05f;
        // A thick solid is stepped past too but uses up a cast, so a pole behind a wall can still
        // fade.
        if (!IsThin(*hit.collider)) continue;
        GameObject& prop = PropOf(hit.collider->gameObject());
        marked_.push_back(&prop);
        Mark(prop);
    }
}

void SightFader::Mark(GameObject& prop) {
    auto it =
        std::find_if(faded_.begin(), faded_.end(), [&](const Faded& f) { return f.prop.get() == &prop; });
    if (it == faded_.end()) {
        // The transparent flags are recorded only on entry, before Apply overwrites them. A prop
        // marked again while fading back keeps its entry, and so its current alpha and true flags.
        Faded f;
        f.prop = &prop;
        for (MeshRenderer* r : RenderersOf(prop)) f.wasTransparent.push_back(r->transparent);
        faded_.push_back(std::move(f));
        it = faded_.end() - 1;
    }
    it->inTheWay = true;
}

void SightFader::Apply(Faded& f, float dt) {
    // With the defaults this is (1 - 0.2) / 0.2 = 4 per second, so a 0.05 s frame moves alpha by
    // 0.2 and a full fade takes four such frames.
    const float rate = (1 - fadedAlpha) / std::fmax(fadeSeconds, 1e-3f);
    const float wanted = f.inTheWay ? fadedAlpha : 1.0f;
    f.alpha =
        wanted < f.alpha ? std::fmax(wanted, f.alpha - rate * dt) : std::fmin(wanted, f.alpha + rate * dt);
    GameObject* prop = f.prop.get();
    if (!prop) return;
    const std::vector<MeshRenderer*> renderers = RenderersOf(*prop);
    for (size_t i = 0; i < renderers.size() && i < f.wasTransparent.size(); ++i) {
        MeshRenderer& r = *renderers[i];
        const bool back = f.alpha >= 1;
        r.transparent = back ? f.wasTransparent[i] : true;
        Color c = r.material().color;
        c.a = back ? 1.0f : f.alpha;
        r.material().color = c;
    }
}

void SightFader::MarkAlong(const Sight& sight, const GameObject& target) {
    // Equal to the bit: the same sight casts the same rays.
    const bool still = cast_ && castFor_ == target.id() && SameBits(*cast_, sight);
    std::optional<Physics::Region> region;
    if (still) {
        Vec3 low = sight.eye, high = sight.eye;
        for (Vec3 p : sight.to) {
            low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
            high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
        }
        const Vec3 pad{kRegionPad, kRegionPad, kRegionPad};
        // Taken only when the sight is unchanged. While it moves `region_` stays empty, so the
        // first still frame casts and stores the state, and the second is the earliest that can
        // replay.
        region = Physics::RegionState(engine(), low - pad, high + pad);
        const bool allThere =
            std::all_of(marked_.begin(), marked_.end(), [](const ObjectRef& p) { return p.get(); });
        if (region_ && *region_ == *region && allThere) {
            for (const ObjectRef& prop : marked_) Mark(*prop.get());
            return;
        }
    }
    cast_ = sight;
    castFor_ = target.id();
    region_ = region;
    marked_.clear();
    for (Vec3 to : sight.to) MarkInTheWay(sight.eye, to, target);
}

void SightFader::OnLateUpdate() {
    if (!target_) target_ = engine().FindByName(targetName);
    const GameObject* target = target_.get();
    const float dt = static_cast<float>(engine().time().deltaTime);
    // With no target nothing is marked again, so every faded prop eases back to 1.
    for (Faded& f : faded_) f.inTheWay = false;
    if (target) {
        const Transform& t = target->transform();
        const Sight sight{transform().position(),
                          {t.TransformPoint({0, 0.6f, 0}), t.TransformPoint({0, 0.6f, 2.4f}),
                           t.TransformPoint({0, 0.6f, -2.4f})}};
        MarkAlong(sight, *target);
    }
    for (Faded& f : faded_) Apply(f, dt);
    faded_.erase(std::remove_if(faded_.begin(), faded_.end(),
                                [](const Faded& f) { return !f.prop || (!f.inTheWay && f.alpha >= 1); }),
                 faded_.end());
}

}  // namespace kr
