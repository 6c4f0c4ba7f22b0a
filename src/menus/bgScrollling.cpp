#include "menus/bgScrollling.h"

#include <cmath>

#include "platform/log.h"
#include "platform/render.h"
#include "platform/trace.h"

namespace kr {

KR_REGISTER(bgScrollling)

namespace {
constexpr const char* kMainTex = "_MainTex";
constexpr int kParticleSortingOrder = 50;  // over the background and the menu's sprites
}  // namespace

void bgScrollling::Describe(TypeBuilder<bgScrollling>& t) {
    t.Field("speed", &bgScrollling::speed).Field("savedOffset", &bgScrollling::savedOffset);
}

void bgScrollling::OnStart() {
    if (Material* m = SharedMaterial()) {
        savedOffset = m->GetTextureOffset(kMainTex);
        saved_ = true;
    }
    StartParticles("collision");
    StartParticles("partical1");
}

void bgScrollling::OnUpdate() {
    float x = static_cast<float>(std::fmod(engine().time().time * speed, 1.0));
    // fmod keeps the sign of a negative speed, and rounding may land exactly on 1: both fold into [0, 1).
    if (x < 0) x += 1;
    if (x >= 1) x = 0;
    // Every frame: the trace keeps it, the log file only at debug level.
    engine().log().Debug("X1 :" + Trace::Number(x));
    if (Material* m = SharedMaterial()) m->SetTextureOffset(kMainTex, {x, 0});
}

void bgScrollling::OnDisable() {
    // Before the first frame there is nothing saved to put back.
    if (!saved_) return;
    if (Material* m = SharedMaterial()) m->SetTextureOffset(kMainTex, savedOffset);
}

Material* bgScrollling::SharedMaterial() const {
    if (auto* mesh = gameObject().GetComponent<MeshRenderer>()) return mesh->sharedMaterial().get();
    if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) return sprite->sharedMaterial.get();
    return nullptr;
}

void bgScrollling::StartParticles(const char* objectName) const {
    GameObject* o = engine().FindByName(objectName);
    ParticleSystem* particles = o ? o->GetComponent<ParticleSystem>() : nullptr;
    if (!particles) return;
    particles->sortingOrder = kParticleSortingOrder;
    particles->Play();
}

}  // namespace kr
