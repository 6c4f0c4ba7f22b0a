/*
 * Checks how the program's arguments become options, a run mode or a single error line. A table of
 * argument lists runs through one parameterized test, which either expects success or looks for a
 * piece of the error text. The separate tests then look at what a good parse leaves behind: field
 * values, defaults and the chosen mode. The last ones cover the helpers around the parser, for
 * modes that cannot run yet, the data folder, and the version and usage texts. Apart from the
 * parsed options handed to NotBuiltYet, no state passes from one call to another.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kr {
namespace {

// One row of the table. The arguments leave out the program name, so an empty list stands for a
// start without options.
struct Case {
    std::vector<std::string> args;
    std::string error;  // a part of the one error line; empty: the command line is good
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Case. A failing row is then shown as the command that was typed instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << "kennelrun";
    for (const auto& a : c.args) *os << ' ' << a;
}

class CommandLineErrors : public ::testing::TestWithParam<Case> {};

// A good row ends at the early return. A bad row must contain the expected piece, begin with the
// program's name and hold no line break, so that it prints as one line. Searching with rfind from
// position 0 matches only at the very start.
TEST_P(CommandLineErrors, AcceptsGoodAndRefusesBadWithOneLine) {
    const Case& c = GetParam();
    ParsedCommandLine parsed = ParseCommandLine(c.args);
    if (c.error.empty()) {
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        return;
    }
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    EXPECT_EQ(parsed.error.rfind("kennelrun: ", 0), 0u) << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
}

// Values are accepted both as a separate word and after an equals sign. Limits are tried on both
// sides: levels 8-8 pass but 1-9 fails, and scale 0.5 passes but 0.4 fails. "nan" has its own row
// because it parses as a floating-point number yet lies in no range. Rows that expect only an
// option's name leave the rest of the message free to change.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineErrors,
    ::testing::Values(
        Case{{}, ""}, Case{{"--help"}, ""}, Case{{"--version"}, ""}, Case{{"--scenario", "a.scenario"}, ""},
        Case{{"--scenario=a.scenario", "--trace", "t.txt", "--data-dir", "/tmp/d", "--config", "c.json"}, ""},
        Case{{"--scenario", "a.scenario", "--window"}, ""}, Case{{"--headless", "--autoplay"}, ""},
        Case{{"--headless", "--autoplay", "--levels", "1-8"}, ""}, Case{{"--autoplay", "--levels", "5"}, ""},
        Case{{"--autoplay", "--levels", "8-8"}, ""}, Case{{"--autoplay", "--seed", "42"}, ""},
        Case{{"--screenshot", "out.png", "--scene", "2_GamePlay", "--level", "3", "--after", "2.5", "--size",
              "640x360"},
             ""},
        Case{{"--size", "1920x1080", "--fullscreen"}, ""},
        // every windowed mode takes a size; the autopilot without a window has nothing to size
        Case{{"--autoplay", "--window", "--size", "800x600"}, ""},
        Case{{"--size=2400x1080", "--window", "--autoplay", "--fullscreen"}, ""},
        Case{{"--headless", "--autoplay", "--size", "800x600"}, "--size goes with the window"},
        Case{{"--autoplay", "--fullscreen"}, "--fullscreen goes with the window"},
        // unknown options and stray words
        Case{{"--foo"}, "unknown option --foo (see --help)"}, Case{{"-h"}, "unknown option -h"},
        Case{{"play"}, "unexpected argument play"}, Case{{"--scenario"}, "--scenario expects FILE"},
        Case{{"--data-dir", ""}, "--data-dir expects DIR"}, Case{{"--help=yes"}, "--help takes no value"},
        // --levels edge cases
        Case{{"--autoplay", "--levels", "0"}, "--levels expects A-B or N with levels from 1 to 8"},
        Case{{"--autoplay", "--levels", "9"}, "--levels expects A-B or N"},
        Case{{"--autoplay", "--levels", "3-2"}, "the first level comes after the last"},
        Case{{"--autoplay", "--levels", "a-b"}, "not \"a-b\""},
        Case{{"--autoplay", "--levels", "1-9"}, "--levels"},
        Case{{"--autoplay", "--levels", "1-"}, "--levels"},
        Case{{"--autoplay", "--levels", "-3"}, "--levels"},
        Case{{"--autoplay", "--levels", "1-2-3"}, "--levels"},
        // other values
        Case{{"--autoplay", "--seed", "-1"}, "--seed expects a whole number"},
        Case{{"--screenshot", "o.png", "--level", "0"}, "--level expects a level from 1 to 8"},
        Case{{"--screenshot", "o.png", "--after", "soon"}, "--after expects SECONDS"},
        Case{{"--screenshot", "o.png", "--after", "-1"}, "--after expects SECONDS"},
        Case{{"--size", "1280"}, "--size expects WxH"}, Case{{"--size", "0x720"}, "--size expects WxH"},
        // the world's share of the window's resolution
        Case{{"--render-scale", "1"}, ""}, Case{{"--render-scale", "0.5"}, ""},
        Case{{"--autoplay", "--window", "--render-scale=auto"}, ""},
        Case{{"--render-scale", "0.4"}, "--render-scale expects a share of the resolution from 0.5 to 1"},
        Case{{"--render-scale", "1.5"}, "--render-scale expects"},
        Case{{"--render-scale", "half"}, "not \"half\""},
        Case{{"--render-scale", "nan"}, "--render-scale expects"},
        Case{{"--screenshot", "o.png", "--render-scale", "1"}, "--render-scale goes with the window"},
        Case{{"--headless", "--autoplay", "--render-scale", "1"}, "--render-scale goes with the window"},
        // options that belong to another mode, and modes that exclude each other
        Case{{"--levels", "1-8"}, "--levels goes with --autoplay"},
        Case{{"--trace", "t.txt"}, "--trace goes with --scenario"},
        Case{{"--autoplay", "--scene", "0_MainMenu"}, "--scene goes with --screenshot"},
        Case{{"--headless"}, "--headless goes with --autoplay"},
        Case{{"--scenario", "a", "--headless", "--window"}, "cannot be combined"},
        Case{{"--scenario", "a", "--autoplay"}, "cannot be combined"}));

// Mixes the two ways of writing a value in one call. First and last level differ, so swapping them
// would be noticed.
TEST(CommandLine, ReadsEveryValueIntoItsField) {
    ParsedCommandLine p = ParseCommandLine({"--headless", "--autoplay", "--levels", "2-5", "--seed", "7",
                                            "--data-dir", "/d", "--config=/c.json"});
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.options.mode, RunMode::Autoplay);
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.firstLevel, 2);
    EXPECT_EQ(p.options.lastLevel, 5);
    EXPECT_EQ(p.options.seed, 7u);
    EXPECT_EQ(p.options.dataDir, "/d");
    EXPECT_EQ(p.options.configFile, "/c.json");
}

// A lone N fills both ends, so code that loops from first to last needs no special case for it.
TEST(CommandLine, ASingleLevelIsARangeOfOne) {
    ParsedCommandLine p = ParseCommandLine({"--autoplay", "--levels", "5"});
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.options.firstLevel, 5);
    EXPECT_EQ(p.options.lastLevel, 5);
}

// Without a mode option the window is chosen. Help wins over a mode that was also asked for, and
// with --version and --help together, in this order, the version is shown.
TEST(CommandLine, ChoosesTheModeFromItsOption) {
    EXPECT_EQ(ParseCommandLine({}).options.mode, RunMode::Window);
    EXPECT_EQ(ParseCommandLine({"--scenario", "s"}).options.mode, RunMode::Scenario);
    EXPECT_EQ(ParseCommandLine({"--screenshot", "o.png"}).options.mode, RunMode::Screenshot);
    EXPECT_EQ(ParseCommandLine({"--autoplay", "--help"}).options.mode, RunMode::Help);
    EXPECT_EQ(ParseCommandLine({"--version", "--help"}).options.mode, RunMode::Version);
}

TEST(CommandLine, ScreenshotOptionsAndWindowSize) {
    ParsedCommandLine p = ParseCommandLine({"--screenshot", "o.png", "--scene", "2_GamePlay", "--level", "4",
                                            "--after", "1.5", "--size", "640x360"});
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.options.screenshotFile, "o.png");
    EXPECT_EQ(p.options.scene, "2_GamePlay");
    EXPECT_EQ(p.options.level, 4);
    // 1.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(p.options.afterSeconds, 1.5);
    EXPECT_EQ(p.options.width, 640);
    EXPECT_EQ(p.options.height, 360);
    // Without --size the window is 1280x720; the 640x360 above must not be mistaken for a default.
    EXPECT_EQ(ParseCommandLine({}).options.width, 1280);
    EXPECT_EQ(ParseCommandLine({}).options.height, 720);
}

TEST(CommandLine, RenderScaleIsFixedByANumberAndAdaptsByDefault) {
    EXPECT_FALSE(ParseCommandLine({}).options.renderScale.has_value());
    // The later option wins: auto has to clear the 0.7 set before it, not merely leave the value
    // alone.
    EXPECT_FALSE(ParseCommandLine({"--render-scale", "0.7", "--render-scale", "auto"})
                     .options.renderScale.has_value());
    // An empty optional never equals a number, so this one comparison checks both that a value is
    // set and which one. 0.75 is exact as a float.
    EXPECT_EQ(ParseCommandLine({"--render-scale", "0.75"}).options.renderScale, 0.75f);
}

// An empty string means that the mode can run. Of the modes tried here only a scenario in a window
// is refused, and the message has to name --scenario so the user knows what to change; the same
// scenario without --window passes.
TEST(CommandLine, ModesNotBuiltYetSayWhatToRunInstead) {
    for (auto args : std::vector<std::vector<std::string>>{{"--scenario", "s", "--window"}}) {
        std::string why = NotBuiltYet(ParseCommandLine(args).options);
        EXPECT_NE(why.find("not built yet in this version"), std::string::npos) << why;
        EXPECT_NE(why.find("--scenario"), std::string::npos) << why;
    }
    EXPECT_EQ(NotBuiltYet(ParseCommandLine({"--scenario", "s"}).options), "");
    for (auto args : std::vector<std::vector<std::string>>{
             {}, {"--window"}, {"--screenshot", "o.png"}, {"--headless", "--autoplay"}})
        EXPECT_EQ(NotBuiltYet(ParseCommandLine(args).options), "");
}

// The first argument plays the part of XDG_DATA_HOME and the second of HOME. An unset, empty or
// relative data path is ignored and the folder under home is used, so the result does not depend
// on the directory the game was started from.
TEST(CommandLine, DefaultDataDirFollowsXdg) {
    EXPECT_EQ(DefaultDataDir("/x/data", "/home/a"), "/x/data/kennelrun");
    EXPECT_EQ(DefaultDataDir(nullptr, "/home/a"), "/home/a/.local/share/kennelrun");
    EXPECT_EQ(DefaultDataDir("", "/home/a"), "/home/a/.local/share/kennelrun");
    EXPECT_EQ(DefaultDataDir("relative", "/home/a"), "/home/a/.local/share/kennelrun");
}

// KR_VERSION is a macro, so the expected text follows the build. The loop asks only that each
// option is mentioned somewhere in the usage text; an option added to the parser has to be added
// to this list by hand.
TEST(CommandLine, VersionAndUsage) {
    EXPECT_EQ(VersionText(), std::string("kennelrun ") + KR_VERSION);
    for (const char* option :
         {"--scenario", "--autoplay", "--levels", "--screenshot", "--data-dir", "--config", "--trace",
          "--window", "--size", "--fullscreen", "--seed", "--after", "--render-scale"})
        EXPECT_NE(UsageText().find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace kr
