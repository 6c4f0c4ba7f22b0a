/*
 * Keeps an object's pose relative to its parent and works out the world pose on demand. World
 * getters go through CacheWorld, which walks the parent chain only when the version has changed;
 * world setters convert into the parent's space, store the local value and call Touch. Touch sends
 * stale marks down the tree, and Freshen later clears them upwards, raising version numbers.
 */
#include "platform/engine.h"

namespace kr {

// Each of the three is folded from this transform up to the root in the same order as it always was, so
// a cached value has the bits a fresh walk would give.
void Transform::CacheWorld() const {
    const uint64_t now = version();
    if (worldVersion_ == now) return;
    Vec3 p = localPosition_;
    Quat q = localRotation_;
    Vec3 s = localScale_;
    for (GameObject* a = owner_.parent(); a; a = a->parent()) {
        const Transform& t = a->transform();
        // Scale, then rotate, then offset: with an unrotated parent at (5,0,0) scaled by 2, a
        // child at (1,0,0) lands at (7,0,0).
        p = t.localRotation_.Rotate(Scale(t.localScale_, p)) + t.localPosition_;
        q = t.localRotation_ * q;
        s = Scale(s, t.localScale_);
    }
    worldPosition_ = p;
    worldRotation_ = q;
    worldScale_ = s;
    worldVersion_ = now;
}

Vec3 Transform::position() const {
    CacheWorld();
    return worldPosition_;
}

Quat Transform::rotation() const {
    CacheWorld();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    CacheWorld();
    return worldScale_;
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
    const Vec3 scale = t.lossyScale();
    return {false, t.rotation().Inverse(), t.position(), scale, scale.x == 1 && scale.y == 1 && scale.z == 1};
}

void Transform::SetPose(Vec3 world, Quat worldRotation, const ParentFrame& parent) {
    SetPoseLocalTurn(world, LocalRotationIn(parent, worldRotation), parent);
}

Quat Transform::LocalRotationIn(const ParentFrame& parent, Quat worldRotation) {
    return parent.root ? worldRotation.Normalized() : (parent.toLocal * worldRotation).Normalized();
}

// Stops at a transform that is already stale, so repeated moves between reads cost one walk and
// count as one watched move.
void Transform::Touch() {
    if (stale_) return;
    stale_ = true;
    if (watched_) owner_.engine().CountWatchedMove();
    if (childrenMarked_) return;
    childrenMarked_ = true;
    for (GameObject* child : owner_.children()) child->transform().Touch();
}

void Transform::Freshen() const {
    for (const Transform* t = this; t && t->stale_;) {
        t->stale_ = false;
        ++t->version_;
        const GameObject* parent = t->owner_.parent();
        t = parent ? &parent->transform() : nullptr;
        // The parent must forget that its children are marked, or its next Touch would skip this
        // freshened child and leave its cached world pose out of date.
        if (t) t->childrenMarked_ = false;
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
    // An axis scaled to zero has no inverse, so it maps to 0 instead of dividing by zero.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

}  // namespace kr
