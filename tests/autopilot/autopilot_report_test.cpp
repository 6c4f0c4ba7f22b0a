// The autoplay report: what a row says, and that only a full range of wins is a success.
#include "autopilot/autopilot_report.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kr {
namespace {

// The fixed times give round figures to look for: 54.7 of 160 is 34.19 percent, printed as 34%.
// Overturns keep their default unless a test sets them.
LevelResult Result(int level, LevelOutcome outcome) {
    LevelResult r;
    r.level = level;
    r.outcome = outcome;
    r.limitSeconds = 160;
    r.usedSeconds = 54.7f;
    r.stops = 2;
    r.wallSeconds = 1.25;
    return r;
}

TEST(RunReporter, ARowGivesTheLevelOutcomeTimeUsedOfTheLimitStopsOverturnsAndWallTime) {
    LevelResult r = Result(3, LevelOutcome::Won);
    r.overturns = 1;
    const std::string row = RunReporter::FormatRow(r);
    // The columns as the header names them, each in its place: a stop or overturn count in the wrong
    // column reads differently.
    EXPECT_EQ(row, "3      won        54.7 s of 160 s (34%)         2          1     1.25s");
    EXPECT_NE(RunReporter::FormatRow(Result(4, LevelOutcome::TimeOver)).find("time over"), std::string::npos);
}

TEST(RunReporter, SucceedsOnlyWhenEveryLevelAskedForWasWon) {
    // Both of the reporter's streams go to a temporary file, which keeps its rows out of the test
    // output. The file is removed when closed, so it is closed after the last reporter has
    // written.
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    RunReporter all(sink, sink);
    all.Row(Result(1, LevelOutcome::Won));
    all.Row(Result(2, LevelOutcome::Won));
    EXPECT_TRUE(all.allWon(2));
    // The argument is the number of levels asked for. Two wins satisfy 2 but not 3, so a run that
    // breaks off early does not pass as a success.
    EXPECT_FALSE(all.allWon(3)) << "a level never played";

    // Rows add up within a reporter, so the losing run needs one of its own.
    RunReporter lost(sink, sink);
    lost.Row(Result(1, LevelOutcome::Won));
    lost.Row(Result(2, LevelOutcome::Failed));
    EXPECT_FALSE(lost.allWon(2));
    std::fclose(sink);
}

TEST(RunReporter, TheSummaryTellsHowMuchFasterThanRealTimeTheRunWent) {
    // 960 simulated seconds in 16 on the clock make 960 / 16 = 60.0.
    const std::string s = RunReporter::FormatSummary(8, 8, 960, 16);
    EXPECT_NE(s.find("8 of 8 levels won"), std::string::npos) << s;
    EXPECT_NE(s.find("60.0 simulated seconds per wall second"), std::string::npos) << s;
}

}  // namespace
}  // namespace kr
