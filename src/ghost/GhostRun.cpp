/*
 * Records the van's path against the level clock while an earlier best path is replayed on a
 * second van. OnStart loads the stored path, OnUpdate adds poses and moves the ghost, and
 * OnLateUpdate stores the new path once a win proves to be the best. Recording and replay share
 * the same elapsed time, so both runs are compared from the clock's start.
 */
#include "ghost/GhostRun.h"

#include "core/GameManager.h"
#include "core/_ProgressPrefs.h"
#include "gameplay/BestRun.h"
#include "gameplay/GamePlayScript.h"
#include "platform/log.h"
#include "platform/store.h"

namespace kr {

KR_REGISTER(GhostRun)

void GhostRun::Describe(TypeBuilder<GhostRun>& t) {
    t.Field("showGhost", &GhostRun::showGhost)
        .Field("vanName", &GhostRun::vanName)
        .Field("ghostVan", &GhostRun::ghostVan)
        .Field("replaying", &GhostRun::replaying);
}

// One entry per level: level 3 uses "GhostRun3". Changing the form would orphan paths already
// stored.
std::string GhostRun::TrackKey(int level) { return "GhostRun" + std::to_string(level); }

bool GhostRun::Shown() const { return showGhost && engine().store().GetInt("GhostHidden") != 1; }

void GhostRun::OnStart() {
    level_ = _ProgressPrefs::GetCurrentLevelNumber();
    limit_ = GamePlayScript::TimeLimit(level_);
    if (GameObject* ghost = ghostVan.get()) ghost->SetActive(false);
    const std::string key = TrackKey(level_);
    if (limit_ <= 0 || !engine().store().HasKey(key)) return;
    best_ = GhostTrack::Decode(engine().store().GetString(key));
    if (!best_)
        engine().log().Error("GhostRun: the stored path of level " + std::to_string(level_) +
                             " is damaged; no ghost until a new best run replaces it");
    replaying = best_.has_value() && Shown();
}

// The clock counts down, so a limit of 120 with 90 left gives 30 seconds. The result is -1 when
// there is no controller or no limit.
double GhostRun::Elapsed() const {
    const GamePlayScript* controller = GamePlayScript::Static;
    if (!controller || limit_ <= 0) return -1;
    return double(limit_) - double(controller->Count);
}

void GhostRun::OnUpdate() {
    const GamePlayScript* controller = GamePlayScript::Static;
    // The level is set up when its clock first shows the whole limit; before that it runs nothing.
    if (!started_ && controller && limit_ > 0 && controller->Count == limit_) started_ = true;
    if (!started_) return;
    const double elapsed = Elapsed();
    const GameManager& run = GameManager::Instance();
    // The path ends with the run's outcome, but the ghost is still updated after it.
    if (!run.win && !run.gameover && !run.timeover) Record(elapsed);
    Replay(elapsed);
}

void GhostRun::OnLateUpdate() { SaveIfBest(); }

void GhostRun::Record(double elapsed) {
    if (!van_) van_ = engine().FindByName(vanName);
    const GameObject* van = van_.get();
    if (!van) return;
    // Pose n stands for the time n * kStep, so a long frame must add every pose that fell due,
    // even if they are equal; otherwise later poses would replay too early. With a step of 0.1,
    // for example, 0.25 seconds calls for three poses. The small tolerance keeps rounding from
    // delaying a pose by a frame, and kMaxPoses bounds the list.
    while (recording_.poses.size() < GhostTrack::kMaxPoses &&
           double(recording_.poses.size()) * GhostTrack::kStep <= elapsed + 1e-6)
        recording_.poses.push_back({van->transform().position(), van->transform().eulerAngles()});
}

void GhostRun::Replay(double elapsed) {
    GameObject* ghost = ghostVan.get();
    if (!ghost) return;
    // The ghost stays for lingerSeconds after its path ends, then is hidden.
    const bool on = replaying && best_ && elapsed <= best_->duration() + lingerSeconds;
    if (ghost->activeSelf() != on) ghost->SetActive(on);
    if (!on) return;
    const GhostPose pose = best_->At(elapsed);
    ghost->transform().SetPosition(pose.position);
    ghost->transform().SetEulerAngles(pose.euler);
}

// BestRun counts the win in its every-frame call; by the late call of that frame its verdict stands.
void GhostRun::SaveIfBest() {
    if (saved_ || !started_) return;
    const GamePlayScript* controller = GamePlayScript::Static;
    const BestRun* best = controller ? controller->gameObject().GetComponent<BestRun>() : nullptr;
    if (!best || best->lastTime <= 0) return;
    // Set before the verdict is looked at, so a win that is no new best is also settled once and
    // not examined again.
    saved_ = true;
    if (!best->newBest || recording_.poses.empty()) return;
    // The path takes the time BestRun measured, not one worked out from the number of poses.
    recording_.seconds = best->lastTime;
    engine().store().SetString(TrackKey(level_), recording_.Encode());
}

}  // namespace kr
