#pragma once
// Watches one level being played and tells how it went: its time limit and the time used of it, the
// stops the van made (each time a marker held it), how often the van went over, and the outcome shown.
#include <chrono>
#include <optional>

#include "platform/engine.h"

namespace kr {

enum class LevelOutcome { Won, Failed, TimeOver, Stuck };
const char* OutcomeName(LevelOutcome outcome);

struct LevelResult {
    int level = 0;
    LevelOutcome outcome = LevelOutcome::Stuck;
    float limitSeconds = 0;  // the level's countdown at its start
    float usedSeconds = 0;   // of the countdown, when the outcome came
    int stops = 0;
    int overturns = 0;
    double wallSeconds = 0;  // from the level's scene to its outcome
};

class LevelWatcher {
public:
    // One frame of the gameplay scene (other scenes are ignored): the level being played is `level`.
    // Returns the result once, on the frame its outcome panel shows.
    std::optional<LevelResult> Tick(Engine& engine, int level);
    // Whether a level is being watched (its scene is loaded and no result was given yet).
    bool watching() const { return watching_; }
    // The result so far, as for a level abandoned now.
    LevelResult Abandon(LevelOutcome outcome) const;
    const LevelResult& current() const { return result_; }

private:
    using Clock = std::chrono::steady_clock;
    void Begin(ObjectId controller, int level);
    void Observe();
    std::optional<LevelOutcome> Outcome() const;

    bool watching_ = false;
    bool reported_ = false;
    ObjectId controller_;  // the level controller of the scene being watched
    LevelResult result_;
    Clock::time_point startedAt_;
    bool held_ = false;
    bool over_ = false;
};

}  // namespace kr
