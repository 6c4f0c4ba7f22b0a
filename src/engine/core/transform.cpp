#include "platform/engine.h"

namespace kr {

Vec3 Transform::position() const {
    Vec3 p = localPosition_;
    for (GameObject* a = owner_.parent(); a; a = a->parent()) {
        const Transform& t = a->transform();
        p = t.localRotation_.Rotate(Scale(t.localScale_, p)) + t.localPosition_;
    }
    return p;
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (GameObject* a = owner_.parent(); a; a = a->parent()) q = a->transform().localRotation_ * q;
    return q;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (GameObject* a = owner_.parent(); a; a = a->parent()) s = Scale(s, a->transform().localScale_);
    return s;
}

void Transform::SetPosition(Vec3 world) {
    GameObject* p = owner_.parent();
    localPosition_ = p ? p->transform().InverseTransformPoint(world) : world;
    Touch();
}

void Transform::SetRotation(Quat world) {
    GameObject* p = owner_.parent();
    localRotation_ = (p ? p->transform().rotation().Inverse() * world : world).Normalized();
    Touch();
}

void Transform::SetPose(Vec3 world, Quat worldRotation) {
    SetPose(world, worldRotation, FrameOf(owner_.parent()));
}

Transform::ParentFrame Transform::FrameOf(const GameObject* parent) {
    if (!parent) return {};
    const Transform& t = parent->transform();
    return {false, t.rotation().Inverse(), t.position(), t.lossyScale()};
}

void Transform::SetPose(Vec3 world, Quat worldRotation, const ParentFrame& parent) {
    if (!parent.root) {
        const Vec3 v = parent.toLocal.Rotate(world - parent.origin);
        const Vec3 s = parent.scale;
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        localPosition_ = {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
        localRotation_ = (parent.toLocal * worldRotation).Normalized();
    } else {
        localPosition_ = world;
        localRotation_ = worldRotation.Normalized();
    }
    Touch();
}

// The world pose of everything below follows this one, so their versions move with it.
void Transform::Touch() {
    ++version_;
    for (GameObject* child : owner_.children()) {
        Transform& below = child->transform();
        if (child->children().empty())
            ++below.version_;  // most parts of a model have none below them
        else
            below.Touch();
    }
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    if (dir.Length() < 1e-6f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return position() + rotation().Rotate(Scale(lossyScale(), local));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 v = rotation().Inverse().Rotate(world - position());
    Vec3 s = lossyScale();
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

}  // namespace kr
