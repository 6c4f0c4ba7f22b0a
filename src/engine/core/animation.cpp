// The default clip of a figure, made in code: a four-legged walk on named child parts.
#include "platform/animation.h"

#include <cmath>

namespace kr {
namespace {

constexpr float kTwoPi = 6.2831853f;
const char* const kPartNames[] = {"LegFL", "LegFR", "LegBL", "LegBR", "Body", "Head", "Tail"};

}  // namespace

KR_REGISTER(Animation)

void Animation::Describe(TypeBuilder<Animation>& t) {
    t.Method("Play", &Animation::Play).Method("Stop", &Animation::Stop).Field("playing", &Animation::playing_);
}

void Animation::OnStart() {
    if (def_.playOnStart) Play();
}

void Animation::Play() {
    if (playing_) Stop();  // back to the rest pose, so a restart does not take the swung pose as rest
    parts_.clear();
    for (const char* name : kPartNames) {
        GameObject* part = gameObject().FindChild(name);
        if (!part) continue;
        parts_.push_back({part, name, part->transform().localPosition(), part->transform().localRotation()});
    }
    playing_ = true;
    time_ = 0;
}

void Animation::Stop() {
    if (!playing_) return;
    playing_ = false;
    for (Part& p : parts_)
        if (GameObject* o = p.object.get()) {
            o->transform().SetLocalPosition(p.restPosition);
            o->transform().SetLocalRotation(p.restRotation);
        }
}

void Animation::OnUpdate() {
    if (!playing_) return;
    time_ += engine().time().deltaTime;
    float cycle = def_.cycleSeconds > 0 ? def_.cycleSeconds : 1;
    Pose(float(std::fmod(time_, cycle) / cycle));
}

// Diagonal legs swing together (front-left with back-right), the body bobs twice a stride, the head
// nods with the body and the tail wags once a stride.
void Animation::Pose(float phase) {
    float swing = std::sin(phase * kTwoPi);
    float bob = std::fabs(std::cos(phase * kTwoPi));
    for (Part& p : parts_) {
        GameObject* o = p.object.get();
        if (!o) continue;
        Vec3 pos = p.restPosition;
        Quat turn = Quat::Identity();
        if (p.name == "LegFL" || p.name == "LegBR") turn = Quat::AngleAxis(def_.legSwingDegrees * swing, {1, 0, 0});
        else if (p.name == "LegFR" || p.name == "LegBL") turn = Quat::AngleAxis(-def_.legSwingDegrees * swing, {1, 0, 0});
        else if (p.name == "Body") pos.y += def_.bobHeight * bob;
        else if (p.name == "Head") turn = Quat::AngleAxis(4 * swing, {1, 0, 0}), pos.y += def_.bobHeight * bob;
        else if (p.name == "Tail") turn = Quat::AngleAxis(def_.tailWagDegrees * swing, {0, 1, 0});
        o->transform().SetLocalPosition(pos);
        o->transform().SetLocalRotation(p.restRotation * turn);
    }
}

}  // namespace kr
