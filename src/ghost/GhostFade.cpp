/*
 * Turns the ghost's distances and the van's kinematic state into a target share, moves the shown
 * share towards it at a limited rate, and writes the result into the material alpha of the
 * renderers under the object. The renderers are gathered once, on the first late frame, with the
 * alpha each has then. Objects found by name are kept and looked up again only while their
 * reference is empty.
 */
#include "ghost/GhostFade.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "platform/physics.h"

namespace kr {

KR_REGISTER(GhostFade)

void GhostFade::Describe(TypeBuilder<GhostFade>& t) {
    t.Field("vanName", &GhostFade::vanName)
        .Field("nearCamera", &GhostFade::nearCamera)
        .Field("nearVan", &GhostFade::nearVan)
        .Field("nearMarker", &GhostFade::nearMarker)
        .Field("fadeMetres", &GhostFade::fadeMetres)
        .Field("fadeSeconds", &GhostFade::fadeSeconds);
}

namespace {

float Ramp(float distance, float from, float over) {
    const float t = std::clamp((distance - from) / std::fmax(over, 1e-3f), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

// The factors multiply, so a single one at 0 hides the ghost however far off the others are.
float GhostFade::Wanted(float toCamera, float toVan, float toMarker, bool stopRuns) const {
    if (stopRuns) return 0;
    return Ramp(toCamera, nearCamera, fadeMetres) * Ramp(toVan, nearVan, fadeMetres) *
           Ramp(toMarker, nearMarker, fadeMetres);
}

void GhostFade::CollectParts() {
    collected_ = true;
    std::vector<GameObject*> open{&gameObject()};
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        // The alpha must be read before the first Show, which overwrites it.
        if (auto* r = o->GetComponent<MeshRenderer>()) parts_.push_back({r, r->material().color.a});
        open.insert(open.end(), o->children().begin(), o->children().end());
    }
}

// The marker the player drives to: the one the pointer aims at.
float GhostFade::MarkerDistance(Vec3 at) {
    const bool parking = GameManager::Instance().arrowFollow;
    ObjectRef& ref = parking ? parking_ : delivery_;
    if (!ref) ref = engine().FindByName(parking ? "ParkingPoint" : "DeliveryPoint");
    const GameObject* marker = ref.get();
    // A missing or inactive marker counts as very far away, so its ramp is 1 and hides nothing.
    return marker && marker->activeInHierarchy() ? (marker->transform().position() - at).Length() : 1e9f;
}

void GhostFade::Show(float share) {
    shown_ = share;
    for (Part& p : parts_) {
        MeshRenderer* r = p.renderer.get();
        if (!r) continue;
        r->visible = share > 0.01f;
        Color c = r->material().color;
        // Scaled from the stored alpha, not the current one, or the fade would compound every
        // frame.
        c.a = p.alpha * share;
        r->material().color = c;
    }
}

void GhostFade::OnLateUpdate() {
    if (!collected_) CollectParts();
    if (!van_) van_ = engine().FindByName(vanName);
    const Vec3 at = transform().position();
    const Camera* camera = Camera::Main(engine());
    const GameObject* van = van_.get();
    const Rigidbody* body = van ? van->GetComponent<Rigidbody>() : nullptr;
    const float wanted = Wanted(camera ? (camera->transform().position() - at).Length() : 1e9f,
                                van ? (van->transform().position() - at).Length() : 1e9f, MarkerDistance(at),
                                body && body->isKinematic());
    const float dt = static_cast<float>(engine().time().deltaTime);
    // With fadeSeconds 0.3 and a frame of 0.03 s the step is 0.1: a full fade in takes 0.3 s, a
    // full fade out 0.1 s.
    const float step = dt / std::fmax(fadeSeconds, 1e-3f);
    // Out of the way quickly when something is in the way; back in gently.
    const float share =
        wanted < shown_ ? std::fmax(wanted, shown_ - 3 * step) : std::fmin(wanted, shown_ + step);
    Show(share);
}

}  // namespace kr
