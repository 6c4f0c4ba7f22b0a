// Plays a clip made in code on the named child parts of an object.
#include "platform/animation.h"

#include <cmath>

namespace kr {

KR_REGISTER(Animation)

void Animation::Describe(TypeBuilder<Animation>& t) {
    t.Method("Play", &Animation::Play)
        .Method("Stop", &Animation::Stop)
        .Field("playing", &Animation::playing_);
}

void Animation::OnStart() {
    if (def_.playOnStart) Play();
}

void Animation::Play() {
    if (playing_) Stop();  // back to the rest pose, so a restart does not take the moved pose as rest
    parts_.clear();
    if (def_.clip) {
        const std::vector<std::string>& names = def_.clip->partNames();
        for (size_t i = 0; i < names.size(); ++i) {
            GameObject* part = gameObject().FindChild(names[i]);
            if (!part) continue;
            // A name with no matching child is skipped, so the clip's own index is stored: with
            // names a, b, c and no b, parts_ holds indices 0 and 2.
            parts_.push_back({part, i, part->transform().localPosition(), part->transform().localRotation()});
        }
    }
    playing_ = true;
    time_ = 0;
}

void Animation::Stop() {
    // Without this check a second Stop would put the old rest pose over whatever has moved the
    // parts since.
    if (!playing_) return;
    playing_ = false;
    for (Part& p : parts_)
        if (GameObject* o = p.object.get()) {
            o->transform().SetLocalPosition(p.restPosition);
            o->transform().SetLocalRotation(p.restRotation);
        }
}

void Animation::OnUpdate() {
    if (!playing_ || !def_.clip) return;
    time_ += engine().time().deltaTime;
    const float seconds = def_.clip->cycleSeconds();
    // A clip without a length gets a cycle of 1, so fmod and the division never meet zero. With a
    // cycle of 2 and time_ at 5, the phase is 1 / 2 = 0.5.
    float cycle = seconds > 0 ? seconds : 1;
    Pose(float(std::fmod(time_, cycle) / cycle));
}

void Animation::Pose(float phase) {
    for (Part& p : parts_) {
        GameObject* o = p.object.get();
        if (!o) continue;
        // Each pose starts from the rest values, not from last frame's result, so nothing adds up
        // over time.
        Vec3 position = p.restPosition;
        Quat rotation = p.restRotation;
        def_.clip->Pose(p.index, phase, position, rotation);
        o->transform().SetLocalPosition(position);
        o->transform().SetLocalRotation(rotation);
    }
}

}  // namespace kr
