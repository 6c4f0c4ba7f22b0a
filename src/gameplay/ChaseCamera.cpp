/*
 * Each late update moves a smoothed point towards a spot behind and above the target, then puts
 * the camera there, or nearer along the line from the target when something solid blocks it. The
 * smoothed point and its velocity carry over between frames and never take in the wall correction,
 * so a wall leaves the spring undisturbed.
 */
#include "gameplay/ChaseCamera.h"

#include <cmath>

#include "platform/physics.h"

namespace kr {

KR_REGISTER(ChaseCamera)

void ChaseCamera::Describe(TypeBuilder<ChaseCamera>& t) {
    t.Field("targetName", &ChaseCamera::targetName)
        .Field("distance", &ChaseCamera::distance)
        .Field("height", &ChaseCamera::height)
        .Field("smoothTime", &ChaseCamera::smoothTime);
}

namespace {

// A heading that is almost vertical has no usable horizontal part and falls back to +z.
Vec3 Flat(Vec3 forward) {
    Vec3 f{forward.x, 0, forward.z};
    return f.Length() > 1e-4f ? f.Normalized() : Vec3{0, 0, 1};
}

bool IsPartOf(const GameObject* o, const GameObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// Things that move through the picture are not walls: the camera does not dart in for them.
bool IsPassing(const GameObject& o, const GameObject& target) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->tag() == "TrafficCar" || p->tag() == "Dog") return true;
    return IsPartOf(&o, target);
}

}  // namespace

void ChaseCamera::OnStart() {
    // A camera mounted on the van would turn with every bump: it rides on its own.
    if (gameObject().parent()) {
        // The world pose is read before detaching and written back after, so the camera does not
        // jump.
        const Vec3 p = transform().position();
        const Quat r = transform().rotation();
        gameObject().SetParent(nullptr);
        transform().SetPosition(p);
        transform().SetRotation(r);
    }
}

GameObject* ChaseCamera::Target() {
    // Searched again while the reference is empty, so a target that appears late is still picked
    // up.
    if (!target_) target_ = engine().FindByName(targetName);
    return target_.get();
}

Vec3 ChaseCamera::DesiredPosition(Vec3 position, Vec3 forward) const {
    // With the defaults, a van at the origin heading along +z gives (0, 3, -6).
    return position - Flat(forward) * distance + Vec3{0, height, 0};
}

Vec3 ChaseCamera::LookTarget(Vec3 position, Vec3 forward) const {
    return position + Flat(forward) * lookAhead + Vec3{0, lookHeight, 0};
}

Vec3 ChaseCamera::SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    // The closed form of a critically damped spring, stable for any frame length.
    const float omega = 2.0f / std::fmax(smoothTime, 1e-4f);
    const float x = omega * dt;
    // Approximates e^-x. With smoothTime 0.25 and dt 0.02, omega is 8, x 0.16 and decay about
    // 0.852; from rest, a gap of 1 shrinks to about 0.989.
    const float decay = 1.0f / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 change = current - target;
    const Vec3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * decay;
    return target + (change + temp) * decay;
}

Vec3 ChaseCamera::Unobstructed(Vec3 pivot, Vec3 wanted, const GameObject& target) const {
    Vec3 ray = wanted - pivot;
    const float length = ray.Length();
    if (length < 1e-3f) return wanted;
    const Vec3 dir = ray / length;
    Vec3 from = pivot;
    float travelled = 0;
    // A few casts, stepping past the van itself and passing traffic.
    for (int i = 0; i < 4; ++i) {
        RaycastHit hit;
        if (!Physics::Raycast(engine(), from, dir, length - travelled, &hit)) return wanted;
        const float along = travelled + hit.distance;
        if (!hit.collider || !IsPassing(hit.collider->gameObject(), target)) {
            // Distances count from the pivot: a wall at 4 m puts the camera at 3.65 m. It keeps at
            // least 0.5 m from the pivot, unless the wanted point is nearer.
            const float keep = std::fmax(along - wallMargin, 0.5f);
            return pivot + dir * std::fmin(keep, length);
        }
        // Starts the next cast just beyond this hit, so the same surface is not met again.
        travelled = along + 0.05f;
        from = pivot + dir * travelled;
        if (travelled >= length) return wanted;
    }
    // Four passing hits in a row count as a clear view.
    return wanted;
}

void ChaseCamera::OnLateUpdate() {
    GameObject* target = Target();
    if (!target) return;
    const Vec3 position = target->transform().position();
    const Vec3 forward = target->transform().forward();
    const Vec3 desired = DesiredPosition(position, forward);
    const float dt = static_cast<float>(engine().time().deltaTime);
    if (!placed_ || (desired - smoothed_).Length() > snapDistance) {
        // The first frame and teleports skip the spring; zeroing the velocity keeps old motion out
        // of the new place.
        smoothed_ = desired;
        velocity_ = {};
        placed_ = true;
    } else if (dt > 0) {
        smoothed_ = SmoothDamp(smoothed_, desired, velocity_, smoothTime, dt);
    }
    const Vec3 pivot = position + Vec3{0, lookHeight + 0.6f, 0};
    transform().SetPosition(Unobstructed(pivot, smoothed_, *target));
    // Comes after the move, because the direction depends on where the camera ended up.
    transform().LookAt(LookTarget(position, forward));
}

}  // namespace kr
