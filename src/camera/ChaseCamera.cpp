#include "camera/ChaseCamera.h"

#include <cmath>

#include "camera/SightFader.h"
#include "platform/physics.h"

namespace kr {

KR_REGISTER(ChaseCamera)

void ChaseCamera::Describe(TypeBuilder<ChaseCamera>& t) {
    t.Field("targetName", &ChaseCamera::targetName)
        .Field("distance", &ChaseCamera::distance)
        .Field("height", &ChaseCamera::height)
        .Field("lookAheadSeconds", &ChaseCamera::lookAheadSeconds)
        .Field("riseAtSpeed", &ChaseCamera::riseAtSpeed)
        .Field("smoothTime", &ChaseCamera::smoothTime)
        .Method("ClearShot", &ChaseCamera::ClearShot);
}

namespace {

// A van moving faster than this between two frames was placed, not driven.
constexpr float kTeleportSpeed = 80;
constexpr float kVelocitySmoothing = 0.15f;  // seconds
constexpr float kPi = 3.14159265f;

Vec3 Flat(Vec3 forward) {
    Vec3 f{forward.x, 0, forward.z};
    return f.Length() > 1e-4f ? f.Normalized() : Vec3{0, 0, 1};
}

// Things that move through the picture are not walls, nor are thin poles and trunks (they fade): the
// camera does not dart in for them.
bool IsPassing(const Collider& c, const GameObject& target) {
    if (IsThin(c)) return true;
    const GameObject& o = c.gameObject();
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->tag() == "TrafficCar" || p->tag() == "Dog") return true;
    return IsPartOf(&o, target);
}

}  // namespace

void ChaseCamera::OnStart() {
    // A camera mounted on the van would turn with every bump: it rides on its own.
    if (gameObject().parent()) {
        const Vec3 p = transform().position();
        const Quat r = transform().rotation();
        gameObject().SetParent(nullptr);
        transform().SetPosition(p);
        transform().SetRotation(r);
    }
}

GameObject* ChaseCamera::Target() {
    if (!target_) target_ = engine().FindByName(targetName);
    return target_.get();
}

void ChaseCamera::SetShot(Vec3 eye, Vec3 look) { shot_ = Shot{eye, look}; }
void ChaseCamera::ClearShot() { shot_.reset(); }

void ChaseCamera::Shake(float strength, float seconds) {
    const float s = std::fmin(std::fmax(strength, 0.0f), 0.5f);
    if (s < shakeStrength_ * shakeLeft_ / std::fmax(shakeLength_, 1e-3f)) return;  // a stronger one runs
    shakeStrength_ = s;
    shakeLength_ = shakeLeft_ = std::fmax(seconds, 0.05f);
}

float ChaseCamera::SpeedShare(float speed) const {
    return std::fmin(std::fabs(speed) / std::fmax(fullSpeed, 0.1f), 1.0f);
}

Vec3 ChaseCamera::DesiredPosition(Vec3 position, Vec3 forward, float speed) const {
    const float share = SpeedShare(speed);
    const float back = distance + riseAtSpeed * 0.5f * share;
    return position - Flat(forward) * back + Vec3{0, height + riseAtSpeed * share, 0};
}

Vec3 ChaseCamera::LookTarget(Vec3 position, Vec3 forward, Vec3 velocity) const {
    Vec3 ahead = Vec3{velocity.x, 0, velocity.z} * lookAheadSeconds;
    if (ahead.Length() > maxLookAhead) ahead = ahead.Normalized() * maxLookAhead;
    return position + Flat(forward) * lookAhead + ahead + Vec3{0, lookHeight, 0};
}

Vec3 ChaseCamera::SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    // The closed form of a critically damped spring, stable for any frame length.
    const float omega = 2.0f / std::fmax(smoothTime, 1e-4f);
    const float x = omega * dt;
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
        if (!hit.collider || !IsPassing(*hit.collider, target)) {
            const float keep = std::fmax(along - wallMargin, 0.5f);
            return pivot + dir * std::fmin(keep, length);
        }
        travelled = along + 0.05f;
        from = pivot + dir * travelled;
        if (travelled >= length) return wanted;
    }
    return wanted;
}

Vec3 ChaseCamera::ClearView(Vec3 pivot, Vec3 wanted, const GameObject& target) const {
    Vec3 eye = Unobstructed(pivot, wanted, target);
    const float want = (wanted - pivot).Length();
    const float pulled = want > 1e-3f ? 1 - (eye - pivot).Length() / want : 0;
    if (pulled > 0.01f) eye = Unobstructed(pivot, eye + Vec3{0, riseWhenPulledIn * pulled, 0}, target);
    // Still inside the van's own box (a wall right at its back): straight up over the roof.
    const Collider* body = target.GetComponent<Collider>();
    if (body && !body->isTrigger) {
        const Transform& t = target.transform();
        const Vec3 local = t.InverseTransformPoint(eye);
        const Vec3 half = body->size * 0.5f + Vec3{bodyMargin, bodyMargin, bodyMargin};
        const Vec3 d = local - body->center;
        if (std::fabs(d.x) < half.x && std::fabs(d.y) < half.y && std::fabs(d.z) < half.z)
            eye = t.TransformPoint({local.x, body->center.y + half.y, local.z});
    }
    return eye;
}

// The van's velocity from its moves between frames, smoothed a little: the camera needs no physics body
// on its target, and a bump in one step does not swing the view.
Vec3 ChaseCamera::VanVelocity(Vec3 position, float dt) {
    if (dt > 0 && placed_) {
        const Vec3 raw = (position - lastVanPosition_) / dt;
        if (raw.Length() < kTeleportSpeed) {
            const float keep = std::exp(-dt / kVelocitySmoothing);
            vanVelocity_ = raw + (vanVelocity_ - raw) * keep;
        }
    }
    lastVanPosition_ = position;
    return vanVelocity_;
}

Vec3 ChaseCamera::ShakeOffset(float dt) {
    if (shakeLeft_ <= 0) return {};
    shakeLeft_ = std::fmax(shakeLeft_ - dt, 0.0f);
    shakeClock_ += dt;
    const float fade = shakeLeft_ / shakeLength_;
    const float a = shakeStrength_ * fade * fade;
    // Two unrelated frequencies, so the jolt reads as a knock rather than a sway.
    return transform().right() * (a * std::sin(2 * kPi * 19 * shakeClock_)) +
           Vec3{0, a * std::sin(2 * kPi * 13 * shakeClock_ + 1), 0};
}

void ChaseCamera::Place(Vec3 eye, Vec3 look) {
    transform().SetPosition(eye);
    transform().LookAt(look);
}

// The springs hold the eye's and the look point's offsets from the van, not their places in the world:
// a van driving straight at any speed keeps the same place on the screen, and only its turns, its speed
// changes and a shot are eased.
void ChaseCamera::OnLateUpdate() {
    GameObject* target = Target();
    if (!target) return;
    const float dt = static_cast<float>(engine().time().deltaTime);
    const Vec3 position = target->transform().position();
    const Vec3 forward = target->transform().forward();
    const Vec3 velocity = VanVelocity(position, dt);
    const float speed = Vec3{velocity.x, 0, velocity.z}.Length();
    const Vec3 eye = shot_ ? shot_->eye : DesiredPosition(position, forward, speed);
    const Vec3 look = shot_ ? shot_->look : LookTarget(position, forward, velocity);
    const Vec3 eyeOffset = eye - position, lookOffset = look - position;
    if (!placed_ || (eyeOffset - smoothed_).Length() > snapDistance) {
        smoothed_ = eyeOffset;
        look_ = lookOffset;
        velocity_ = lookVelocity_ = {};
        placed_ = true;
    } else if (dt > 0) {
        smoothed_ = SmoothDamp(smoothed_, eyeOffset, velocity_, smoothTime, dt);
        look_ = SmoothDamp(look_, lookOffset, lookVelocity_, lookSmoothTime, dt);
    }
    const Vec3 pivot = position + Vec3{0, lookHeight + 0.6f, 0};
    const Vec3 placed = shot_ ? position + smoothed_ : ClearView(pivot, position + smoothed_, *target);
    const Vec3 shake = ShakeOffset(dt);
    Place(placed + shake, position + look_ + shake);
}

}  // namespace kr
