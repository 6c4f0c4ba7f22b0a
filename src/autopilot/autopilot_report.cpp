/*
 * Turns level results into lines of text and writes them to two streams, one for the table and one
 * for progress. Row keeps each result before printing it, and both the summary's win count and
 * allWon are worked out from that kept list, so a level that never went through Row counts for
 * neither.
 */
#include "autopilot/autopilot_report.h"

#include <algorithm>

namespace kr {
namespace {

// Text beyond 255 characters is cut off, since snprintf never writes past the buffer and still
// ends it with a zero.
std::string Printf(const char* format, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

}  // namespace

void RunReporter::Header() {
    std::fprintf(table_, "%-5s  %-9s  %-24s  %5s  %9s  %8s\n", "level", "outcome", "time used of limit",
                 "stops", "overturns", "wall");
    // Flushed after each line, so a redirected or piped table grows while the run is still going.
    std::fflush(table_);
}

void RunReporter::Progress(const std::string& line) {
    std::fprintf(progress_, "autoplay: %s\n", line.c_str());
    std::fflush(progress_);
}

void RunReporter::Row(const LevelResult& result) {
    results_.push_back(result);
    std::fprintf(table_, "%s\n", FormatRow(result).c_str());
    std::fflush(table_);
}

std::string RunReporter::FormatRow(const LevelResult& r) {
    // A limit of zero gives a share of 0 instead of a division by zero; 90 s used of 120 s gives
    // 75%.
    const float share = r.limitSeconds > 0 ? 100 * r.usedSeconds / r.limitSeconds : 0;
    const std::string used = Printf("%.1f s of %.0f s (%.0f%%)", r.usedSeconds, r.limitSeconds, share);
    return Printf("%-5d  %-9s  %-24s  %5d  %9d  %7.2fs", r.level, OutcomeName(r.outcome), used.c_str(),
                  r.stops, r.overturns, r.wallSeconds);
}

bool RunReporter::allWon(int levelsAsked) const {
    int won = int(std::count_if(results_.begin(), results_.end(),
                                [](const LevelResult& r) { return r.outcome == LevelOutcome::Won; }));
    // Both checks matter: three wins out of three rows still fail when five levels were asked for.
    return won == levelsAsked && int(results_.size()) == levelsAsked;
}

std::string RunReporter::FormatSummary(int levelsAsked, int won, double simulatedSeconds,
                                       double wallSeconds) {
    // 600 simulated seconds in 20 s of wall time give 30.0.
    const double speed = wallSeconds > 0 ? simulatedSeconds / wallSeconds : 0;
    return Printf(
        "%d of %d levels won; %.1f s of game clock in %.1f s of wall time: %.1f simulated seconds per wall "
        "second",
        won, levelsAsked, simulatedSeconds, wallSeconds, speed);
}

void RunReporter::Summary(int levelsAsked, double simulatedSeconds, double wallSeconds) {
    int won = int(std::count_if(results_.begin(), results_.end(),
                                [](const LevelResult& r) { return r.outcome == LevelOutcome::Won; }));
    std::fprintf(table_, "%s\n", FormatSummary(levelsAsked, won, simulatedSeconds, wallSeconds).c_str());
    std::fflush(table_);
}

}  // namespace kr
