#pragma once
// Tweens: move (local or world, or one local axis), scale or rotate an object to a target over a time
// with an easing, after an optional delay, once, repeated or ping-pong, then optionally call an operation
// by name on a given object. A move that begins ends any running move of the same object on the same
// axes (without its completion call): the newer one replaces it. Tweens follow game time and stand still
// while the app is paused. A tween whose object is gone drops itself quietly.
//
//   engine.tweens().MoveLocal(dog, {0, 0, 4}, 3).SetEase(Ease::Linear).OnComplete(van, "AfterWalk");
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/value.h"

namespace kr {

class Engine;
class GameObject;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,
    OutBounce
};
float ApplyEase(Ease ease, float t);

enum class LoopType { Restart, PingPong };

enum class TweenKind { MoveLocal, MoveWorld, MoveLocalX, MoveLocalY, Scale, Rotate };

using TweenId = uint64_t;

class Tweens;

// Returned by every tween request; each setter may be chained right after the request.
class TweenBuilder {
public:
    TweenBuilder(Tweens& tweens, TweenId id) : tweens_(tweens), id_(id) {}
    TweenBuilder& SetEase(Ease ease);
    TweenBuilder& SetDelay(double seconds);
    // `loops` passes in all (-1: for ever). A ping-pong pass there and back counts as two.
    TweenBuilder& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The time given to the request is a speed (units or degrees per second): the length of the tween is
    // the distance to the target divided by it, measured when the tween starts.
    TweenBuilder& SetSpeedBased();
    // When the last pass ends, the operation `method` runs on every component of `target` that has it.
    TweenBuilder& OnComplete(GameObject& target, std::string method);
    TweenId id() const { return id_; }

private:
    Tweens& tweens_;
    TweenId id_;
};

class Tweens {
public:
    explicit Tweens(Engine& engine);
    ~Tweens();

    TweenBuilder MoveLocal(GameObject& object, Vec3 to, double time);
    TweenBuilder Move(GameObject& object, Vec3 worldTo, double time);
    TweenBuilder MoveLocalX(GameObject& object, float to, double time);
    TweenBuilder MoveLocalY(GameObject& object, float to, double time);
    TweenBuilder Scale(GameObject& object, Vec3 to, double time);
    // To world Euler angles (degrees), interpolated angle by angle, so -1080 about y is three turns.
    TweenBuilder Rotate(GameObject& object, Vec3 eulerTo, double time);

    void KillAll(GameObject& object);
    size_t count() const { return active_.size(); }

    // Advances every tween by the frame's game time. Called by the engine once per frame.
    void Update(double deltaTime);

private:
    friend class TweenBuilder;
    struct State;
    State* Find(TweenId id);
    TweenBuilder Add(TweenKind kind, GameObject& object, Vec3 to, double time);
    void Begin(State& s);
    void EndMovesReplacedBy(const State& s);
    void Apply(State& s, float eased);
    Engine& engine_;
    std::vector<std::unique_ptr<State>> active_;
    TweenId nextId_ = 1;
};

}  // namespace kr
