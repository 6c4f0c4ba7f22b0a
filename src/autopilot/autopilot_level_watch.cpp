/*
 * Keeps one running record per gameplay controller and hands it out once, when an outcome can be
 * read from the level's panels or the time-over flag. Each tick starts a fresh record if the
 * controller is new, then samples the countdown and the van, then looks for an outcome. After a
 * report, ticks return nothing until a different controller appears.
 */
#include "autopilot/autopilot_level_watch.h"

#include <algorithm>

#include "core/GameManager.h"
#include "gameplay/GamePlayScript.h"
#include "platform/physics.h"

namespace kr {
namespace {

// The van counts as gone over once its roof leans further than this from the sky (cosine of 70°).
constexpr float kOverturnedUp = 0.34f;

bool Shown(const std::vector<ObjectRef>& popups, int index) {
    // A list too short for the index, or an empty entry, counts as not shown.
    return index < int(popups.size()) && popups[size_t(index)] && popups[size_t(index)]->activeInHierarchy();
}

}  // namespace

const char* OutcomeName(LevelOutcome outcome) {
    switch (outcome) {
        case LevelOutcome::Won:
            return "won";
        case LevelOutcome::Failed:
            return "failed";
        case LevelOutcome::TimeOver:
            return "time over";
        case LevelOutcome::Stuck:
            return "stuck";
    }
    return "?";
}

std::optional<LevelResult> LevelWatcher::Tick(Engine& engine, int level) {
    GamePlayScript* controller = GamePlayScript::Static;
    if (engine.activeSceneName() != "2_GamePlay" || !controller) return std::nullopt;
    // The controller's id, not the level number, marks a new run, so replaying the same level
    // under a new controller starts again from zero.
    if (!(controller->gameObject().id() == controller_)) Begin(controller->gameObject().id(), level);
    if (reported_) return std::nullopt;
    // Sampled before the outcome is looked up, so the result includes this frame's countdown and
    // van state.
    Observe();
    auto outcome = Outcome();
    if (!outcome) return std::nullopt;
    reported_ = true;
    watching_ = false;
    return Abandon(*outcome);
}

LevelResult LevelWatcher::Abandon(LevelOutcome outcome) const {
    // Works on a copy, so asking for a result midway leaves the running record untouched.
    LevelResult r = result_;
    r.outcome = outcome;
    r.wallSeconds = std::chrono::duration<double>(Clock::now() - startedAt_).count();
    return r;
}

void LevelWatcher::Begin(ObjectId controller, int level) {
    controller_ = controller;
    watching_ = true;
    reported_ = false;
    result_ = {};
    result_.level = level;
    startedAt_ = Clock::now();
    held_ = over_ = false;
}

void LevelWatcher::Observe() {
    GamePlayScript& level = *GamePlayScript::Static;
    // The countdown only falls once the level is set up, so its highest value is the level's limit.
    result_.limitSeconds = std::max(result_.limitSeconds, level.Count);
    result_.usedSeconds = result_.limitSeconds - level.Count;
    GameObject* van = level.Truck.get();
    if (!van) return;
    const auto* body = van->GetComponent<Rigidbody>();
    bool held = body && body->isKinematic();
    // Counts only the change from free to held: a stop lasting 200 frames adds one.
    if (held && !held_) ++result_.stops;
    held_ = held;
    // The height of the van's up vector is the cosine of its lean: 1 upright, 0 on its side, -1 on
    // its roof.
    bool over = van->transform().up().y < kOverturnedUp;
    if (over && !over_) ++result_.overturns;
    over_ = over;
}

std::optional<LevelOutcome> LevelWatcher::Outcome() const {
    const GamePlayScript& level = *GamePlayScript::Static;
    // Checked first, so a win panel outranks a failure or a time-over flag present in the same
    // frame.
    if (Shown(level.popups, GamePlayScript::kComplete) || Shown(level.popups, GamePlayScript::kCompleteLast))
        return LevelOutcome::Won;
    if (Shown(level.popups, GamePlayScript::kFailed)) return LevelOutcome::Failed;
    if (Shown(level.popups, GamePlayScript::kTimeOver) || GameManager::Instance().timeover)
        return LevelOutcome::TimeOver;
    return std::nullopt;
}

}  // namespace kr
