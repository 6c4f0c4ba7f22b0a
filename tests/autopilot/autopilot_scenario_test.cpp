// `autopilot on|off` in scenario scripts and the autoplay command line, through the real program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "support/run_kennelrun.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

using test::Outcome;

Outcome Kennelrun(const std::string& args) { return test::RunKennelrun(args); }

// The script file lives in a temporary directory that goes away with `dir`, so the program has to
// finish before this returns. Kennelrun hands back an exit code, so by then it has.
Outcome RunScript(const std::string& text) {
    test::TempDir dir;
    const std::string path = dir / "autopilot.scenario";
    test::WriteFile(path, text);
    return Kennelrun("--scenario " + path);
}

// The saved values are stored before the load, so the level starts with them in place. The text
// ends in a newline, so a test appends its own commands directly.
const char* kLevelOne =
    "store levelConditions int 1\nstore Level int 1\nstore Tutorial int 1\nload 2_GamePlay\nwait 1.5\n"
    "press Level1_OK\n";

TEST(AutopilotScenario, OnDrivesTheVanToTheTargetAndOffStopsIt) {
    Outcome won =
        RunScript(std::string(kLevelOne) + "autopilot on\nwait 30\nexpect field GameManager.win true\n");
    // Exit code 0 means the script ran to its end and its expect line held.
    EXPECT_EQ(won.exitCode, 0) << won.output;
    // Switched off after a second, the van never gets there; a second off changes nothing.
    Outcome stopped = RunScript(std::string(kLevelOne) +
                                "autopilot on\nwait 1\nautopilot off\nautopilot off\nwait 20\n"
                                "expect field GameManager.win false\n");
    EXPECT_EQ(stopped.exitCode, 0) << stopped.output;
}

// Two of the scripts boot first, so that what fails is the argument; the one that does not boot
// gets the complaint about the game instead.
TEST(AutopilotScenario, ABadSwitchOrAnAutopilotBeforeTheGameRunsIsAScriptError) {
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {{"boot\nautopilot maybe\n", "autopilot: expects on or off, not maybe"},
                 {"autopilot on\n", "autopilot: the game is not running yet"},
                 {"boot\nautopilot\n", "autopilot: wrong number of arguments (usage: autopilot on|off)"}};
    for (const Case& c : cases) {
        Outcome o = RunScript(c.script);
        EXPECT_EQ(o.exitCode, 2) << c.script;
        EXPECT_TRUE(o.Has(c.says)) << o.output;
    }
}

TEST(Autoplay, WinsTheFirstLevelThroughTheMenusAndPrintsItsRowAndSummary) {
    Outcome o = Kennelrun("--headless --autoplay --levels 1 --seed 3");
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_TRUE(o.Has("level  outcome")) << o.output;
    EXPECT_TRUE(o.Has("1 of 1 levels won")) << o.output;
    EXPECT_TRUE(o.Has("simulated seconds per wall second")) << o.output;
}

TEST(Autoplay, ALevelRangeOutsideOneToEightIsOneLineAndExitTwo) {
    // Below the range, above it, reversed, and not a number.
    for (const char* levels : {"0-3", "9", "2-1", "x"}) {
        Outcome o = Kennelrun(std::string("--headless --autoplay --levels ") + levels);
        EXPECT_EQ(o.exitCode, 2) << levels;
        // The first newline has to be the last character, so a second line of output fails the
        // check.
        EXPECT_EQ(o.output.find('\n'), o.output.size() - 1) << o.output;
    }
}

TEST(Autoplay, PlaysInAWindowToBeWatchedButNotHeadlessAndWindowedAtOnce) {
    // Parsing alone is enough here, so no window is opened.
    ParsedCommandLine watched = ParseCommandLine({"--autoplay", "--window", "--levels", "2-3"});
    ASSERT_TRUE(watched.ok()) << watched.error;
    EXPECT_EQ(watched.options.mode, RunMode::Autoplay);
    EXPECT_TRUE(watched.options.window);
    EXPECT_NE(ParseCommandLine({"--headless", "--autoplay", "--window"}).error.find("cannot be combined"),
              std::string::npos);
}

}  // namespace
}  // namespace kr
