/*
 * Animates an object's position, scale or rotation over time. Each call that starts a tween adds a
 * State to active_ and hands back a builder, which finds that State again by id to set its
 * options. Update then counts down the delay, lets Begin capture the start value and has Apply
 * write the blended value to the transform. A tween ends by its finished flag alone; the State is
 * erased at the end of Update, so the list does not shrink while it is being walked.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace kr {

float ApplyEase(Ease ease, float t) {
    constexpr float kPi = 3.14159265358979323846f;
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        }
        // Four parabolas joined where each reaches 1. The first gets there at t = 1/2.75; the
        // second dips to 0.75 at t = 1.5/2.75. Shifting t puts each later arc's lowest point at
        // zero before its floor is added.
        case Ease::OutBounce: {
            const float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) {
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
    }
    return t;
}

// The fields down to completeMethod are settings from Add and the builder; the rest is progress
// kept by Begin and Update.
struct Tweens::State {
    TweenId id = 0;
    TweenKind kind = TweenKind::MoveLocal;
    ObjectId target;
    Vec3 to;
    double time = 0;  // a duration, or a speed when speedBased
    bool speedBased = false;
    Ease ease = Ease::OutQuad;
    double delayLeft = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    ObjectId completeTarget;
    std::string completeMethod;
    bool started = false;
    bool finished = false;
    Vec3 from;
    double duration = 0;
    double elapsed = 0;
    // An odd count means a PingPong tween is on its way back.
    int passesDone = 0;
};

Tweens::Tweens(Engine& engine) : engine_(engine) {}
Tweens::~Tweens() = default;

TweenBuilder Tweens::Add(TweenKind kind, GameObject& object, Vec3 to, double time) {
    auto s = std::make_unique<State>();
    s->id = nextId_++;
    s->kind = kind;
    s->target = object.id();
    s->to = to;
    s->time = time;
    TweenId id = s->id;
    // The list owns each State through a pointer, so a tween added by a completion call may grow
    // the list without moving the State that Update is working on.
    active_.push_back(std::move(s));
    return TweenBuilder(*this, id);
}

TweenBuilder Tweens::MoveLocal(GameObject& o, Vec3 to, double time) {
    return Add(TweenKind::MoveLocal, o, to, time);
}
TweenBuilder Tweens::Move(GameObject& o, Vec3 to, double time) {
    return Add(TweenKind::MoveWorld, o, to, time);
}
TweenBuilder Tweens::MoveLocalX(GameObject& o, float to, double time) {
    return Add(TweenKind::MoveLocalX, o, {to, 0, 0}, time);
}
TweenBuilder Tweens::MoveLocalY(GameObject& o, float to, double time) {
    return Add(TweenKind::MoveLocalY, o, {0, to, 0}, time);
}
TweenBuilder Tweens::Scale(GameObject& o, Vec3 to, double time) { return Add(TweenKind::Scale, o, to, time); }
TweenBuilder Tweens::Rotate(GameObject& o, Vec3 to, double time) {
    return Add(TweenKind::Rotate, o, to, time);
}

// Gives null once the tween has been erased, which turns later builder calls into no-ops.
Tweens::State* Tweens::Find(TweenId id) {
    for (auto& s : active_)
        if (s->id == id) return s.get();
    return nullptr;
}

// Only sets the flag, so it can be called from a completion method while Update is walking the
// list. Killed tweens make no completion call.
void Tweens::KillAll(GameObject& object) {
    for (auto& s : active_)
        if (s->target == object.id()) s->finished = true;
}

namespace {
Vec3 CurrentValue(TweenKind kind, const Transform& t) {
    switch (kind) {
        case TweenKind::MoveLocal:
            return t.localPosition();
        case TweenKind::MoveWorld:
            return t.position();
        // The axes that are not driven stay zero here as in the target, so a speed-based move
        // measures its distance along the one axis.
        case TweenKind::MoveLocalX:
            return {t.localPosition().x, 0, 0};
        case TweenKind::MoveLocalY:
            return {0, t.localPosition().y, 0};
        case TweenKind::Scale:
            return t.localScale();
        case TweenKind::Rotate:
            return t.eulerAngles();
    }
    return {};
}

// The position axes a tween drives (x = 1, y = 2, z = 4); 0 for scale and rotation.
int MovedAxes(TweenKind kind) {
    switch (kind) {
        case TweenKind::MoveLocal:
        case TweenKind::MoveWorld:
            return 7;
        case TweenKind::MoveLocalX:
            return 1;
        case TweenKind::MoveLocalY:
            return 2;
        default:
            return 0;
    }
}

// A rotation target within one turn takes the short way round; a larger one (three turns) is taken
// literally.
float StartAngle(float from, float to) {
    // From 350 to 10 the start becomes -10, a turn of 20 degrees instead of 340. A target of 1080
    // keeps the start as it is and spins the full way.
    if (std::fabs(to) > 360) return from;
    while (from - to > 180) from -= 360;
    while (to - from > 180) from += 360;
    return from;
}
}  // namespace

// A move that begins takes over the axes it drives: a running move of the same object on any of them ends
// there, without its completion call, so a slide-out is never pulled back by the slide-in before it.
void Tweens::EndMovesReplacedBy(const State& s) {
    // X and Y moves share no bit and run side by side, while a full move ends either. Moves still
    // waiting out a delay are left alone, since they take over when they begin.
    const int axes = MovedAxes(s.kind);
    if (axes == 0) return;
    for (auto& other : active_)
        if (other.get() != &s && other->started && !other->finished && other->target == s.target &&
            (MovedAxes(other->kind) & axes) != 0)
            other->finished = true;
}

// Runs on the first step after the delay, so the start value is where the object is then, not
// where it was when the tween was added. The target must resolve; Update checks that just before.
void Tweens::Begin(State& s) {
    EndMovesReplacedBy(s);
    Transform& t = engine_.Resolve(s.target)->transform();
    s.from = CurrentValue(s.kind, t);
    if (s.kind == TweenKind::Rotate)
        s.from = {StartAngle(s.from.x, s.to.x), StartAngle(s.from.y, s.to.y), StartAngle(s.from.z, s.to.z)};
    s.duration = s.time;
    // Distance over speed: from the origin to (3,4,0) at speed 10 takes 0.5 seconds. A speed of
    // zero or less gives a zero duration, which completes a pass at once.
    if (s.speedBased) s.duration = s.time > 0 ? (s.to - s.from).Length() / s.time : 0;
    s.started = true;
}

void Tweens::Apply(State& s, float eased) {
    GameObject* o = engine_.Resolve(s.target);
    if (!o) return;
    Transform& t = o->transform();
    bool backwards = s.loopType == LoopType::PingPong && (s.passesDone % 2 == 1);
    Vec3 v = backwards ? Lerp(s.to, s.from, eased) : Lerp(s.from, s.to, eased);
    switch (s.kind) {
        case TweenKind::MoveLocal:
            t.SetLocalPosition(v);
            break;
        case TweenKind::MoveWorld:
            t.SetPosition(v);
            break;
        case TweenKind::MoveLocalX:
            // The other two axes are read back from the transform, so a Y tween on the same object
            // keeps its own progress.
            t.SetLocalPosition({v.x, t.localPosition().y, t.localPosition().z});
            break;
        case TweenKind::MoveLocalY:
            t.SetLocalPosition({t.localPosition().x, v.y, t.localPosition().z});
            break;
        case TweenKind::Scale:
            t.SetLocalScale(v);
            break;
        case TweenKind::Rotate:
            t.SetEulerAngles(v);
            break;
    }
}

void Tweens::Update(double dt) {
    // The count is taken up front: tweens added by completion calls in this loop wait for the next
    // Update.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        State* s = active_[i].get();
        if (s->finished) continue;
        if (!engine_.Resolve(s->target)) {
            s->finished = true;  // its object is gone: drop quietly
            continue;
        }
        double step = dt;
        if (s->delayLeft > 0) {
            s->delayLeft -= step;
            if (s->delayLeft > 0) continue;
            // Time left over after the delay goes into the tween: 0.1 of delay and a frame of 0.25
            // leave a step of 0.15.
            step = -s->delayLeft;
            s->delayLeft = 0;
        }
        if (!s->started) Begin(*s);
        s->elapsed += step;
        // A zero-length tween ends at once; otherwise finish every pass the frame has covered.
        while (!s->finished && s->elapsed + 1e-9 >= s->duration) {
            // Writes the exact end value before the pass is counted, because Apply takes its
            // direction from passesDone.
            Apply(*s, 1);
            ++s->passesDone;
            // A negative loop count never meets this test and so runs until the tween is killed,
            // replaced or loses its object.
            if (s->loops >= 0 && s->passesDone >= s->loops) {
                s->finished = true;
                if (GameObject* c = engine_.Resolve(s->completeTarget); c && !s->completeMethod.empty())
                    c->SendMessage(s->completeMethod);
                break;
            }
            // The excess carries into the next pass: with a duration of 0.5 and 1.2 elapsed, two
            // passes finish and the third starts at 0.2, which is 0.4 of the way.
            s->elapsed = s->duration > 0 ? s->elapsed - s->duration : 0;
            if (s->duration <= 0) break;  // an endless zero-length loop holds its end value
        }
        if (!s->finished && s->duration > 0)
            Apply(*s, ApplyEase(s->ease, static_cast<float>(s->elapsed / s->duration)));
    }
    active_.erase(std::remove_if(active_.begin(), active_.end(), [](const auto& s) { return s->finished; }),
                  active_.end());
}

TweenBuilder& TweenBuilder::SetEase(Ease ease) {
    if (auto* s = tweens_.Find(id_)) s->ease = ease;
    return *this;
}
TweenBuilder& TweenBuilder::SetDelay(double seconds) {
    if (auto* s = tweens_.Find(id_)) s->delayLeft = seconds;
    return *this;
}
TweenBuilder& TweenBuilder::SetLoops(int loops, LoopType type) {
    if (auto* s = tweens_.Find(id_)) {
        // Any negative count becomes endless, and 0 is raised to one pass.
        s->loops = loops < 0 ? -1 : std::max(loops, 1);
        s->loopType = type;
    }
    return *this;
}
// Begin reads this flag to work out the duration, so setting it on a tween that has already begun
// changes nothing.
TweenBuilder& TweenBuilder::SetSpeedBased() {
    if (auto* s = tweens_.Find(id_)) s->speedBased = true;
    return *this;
}
TweenBuilder& TweenBuilder::OnComplete(GameObject& target, std::string method) {
    if (auto* s = tweens_.Find(id_)) {
        // Kept as an id, so a target that no longer resolves at the end simply gets no call.
        s->completeTarget = target.id();
        s->completeMethod = std::move(method);
    }
    return *this;
}

}  // namespace kr
