#pragma once
// The autoplay run's report: a progress line now and then while a level is played, one row per level
// (level, outcome, time used of the limit, stops, overturns, wall time) and a summary with how much
// faster than real time the run went.
#include <cstdio>
#include <string>
#include <vector>

#include "autopilot/autopilot_level_watch.h"

namespace kr {

class RunReporter {
public:
    // Rows and the summary go to `table`, progress lines to `progress`.
    RunReporter(std::FILE* table, std::FILE* progress) : table_(table), progress_(progress) {}

    void Header();
    void Progress(const std::string& line);
    void Row(const LevelResult& result);
    // The summary; `simulatedSeconds` of the game's clock took `wallSeconds`.
    void Summary(int levelsAsked, double simulatedSeconds, double wallSeconds);

    const std::vector<LevelResult>& results() const { return results_; }
    bool allWon(int levelsAsked) const;

    // The row's text, without the line end.
    static std::string FormatRow(const LevelResult& result);
    static std::string FormatSummary(int levelsAsked, int won, double simulatedSeconds, double wallSeconds);

private:
    std::FILE* table_;
    std::FILE* progress_;
    std::vector<LevelResult> results_;
};

}  // namespace kr
