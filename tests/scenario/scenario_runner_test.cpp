/*
 * These tests check scenario scripts by two routes. The first writes a script to a temporary
 * folder, starts kennelrun as a separate process and judges it by exit code and printed output: 0
 * for a pass, 1 for a failed expectation, 2 for a script or usage error. The second builds a
 * GameApp in the test process and feeds script text to ScenarioRunner, so a test can read the
 * clock, store, trace and device directly. There the app outlives a single Run, so a later script
 * in the same test continues from the state the earlier one left.
 */
#include "scenario/scenario_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "app/game_app.h"
#include "platform/ui.h"
#include "platform/web.h"
#include "scenario/scenario_session.h"
#include "support/run_kennelrun.h"

namespace kr {
namespace {

namespace fs = std::filesystem;

// A component with what the runner reaches by name: object fields, a list of them, an enumeration, an
// operation in two forms.
enum class ProbeMode { Slow = 0, Fast = 1 };

// Its operations leave their mark in fields, so a script can call one and then read the effect
// back with expect field. Pressed and both forms of Add feed the same counter, so presses shows
// the running sum of what reached the probe.
class RunnerProbe : public Component {
    KR_COMPONENT(RunnerProbe)
public:
    ObjectRef button;
    std::vector<ObjectRef> buttons;
    int presses = 0;
    bool sound = false;
    float volume = 0;
    // 1.5 has an exact binary form, so a script can expect it without a tolerance and 1.6 is a
    // clear mismatch.
    float speed = 1.5f;
    std::string label = "hi";
    ProbeMode mode = ProbeMode::Slow;
    void Pressed() { ++presses; }
    void AddOne(int a) { presses += a; }
    void AddTwo(int a, int b) { presses += a + b; }
    void SetSound(bool on) { sound = on; }
    void SetVolume(float v) { volume = v; }
    void SetMode(ProbeMode m) { mode = m; }
};

// The strings here are the names scripts use, so renaming one breaks the scripts below. AddOne and
// AddTwo are both registered as "Add", which leaves the argument count to decide between them.
// Registering ProbeMode's values lets a script write the mode as Slow or as 0.
void RunnerProbe::Describe(TypeBuilder<RunnerProbe>& t) {
    RegisterEnum<ProbeMode>("ProbeMode", {{"Slow", 0}, {"Fast", 1}});
    t.Field("button", &RunnerProbe::button)
        .Field("buttons", &RunnerProbe::buttons)
        .Field("presses", &RunnerProbe::presses)
        .Field("sound", &RunnerProbe::sound)
        .Field("volume", &RunnerProbe::volume)
        .Field("speed", &RunnerProbe::speed)
        .Field("label", &RunnerProbe::label)
        .Field("mode", &RunnerProbe::mode)
        .Method("Pressed", &RunnerProbe::Pressed)
        .Method("Add", &RunnerProbe::AddOne)
        .Method("Add", &RunnerProbe::AddTwo)
        .Method("SetSound", &RunnerProbe::SetSound)
        .Method("SetVolume", &RunnerProbe::SetVolume)
        .Method("SetMode", &RunnerProbe::SetMode);
}
KR_REGISTER(RunnerProbe)

// A temporary folder for scripts and data, removed at the end.
class Folder {
public:
    Folder() {
        // mkdtemp writes the unique suffix into the array itself, so this must be a writable array
        // and not a pointer to a literal. The result is copied into path_ because the array ends
        // with the constructor.
        char pattern[] = "/tmp/kr-runner-test-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    // Removal is recursive, so data directories and trace files that a run created under the
    // folder go with it.
    ~Folder() { fs::remove_all(path_); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::string p = (fs::path(path_) / name).string();
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before a child process opens it.
        std::ofstream(p) << text;
        return p;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

using test::Outcome;
using test::RunKennelrun;

// Runs the script in a process of its own and returns once the outcome is known; the folder is
// deleted on return. The fixed name test.scenario is what error messages are expected to show. The
// extra options follow the script path on one command line, separated by spaces.
Outcome RunScript(const std::string& script, const std::string& extra = "") {
    Folder folder;
    std::string path = folder.Write("test.scenario", script);
    return RunKennelrun("--scenario " + path + " " + extra);
}

bool Has(const Outcome& o, const std::string& part) { return o.output.find(part) != std::string::npos; }

// Covers set-up lines, comments, timing and trace checks in one passing script, which must print
// nothing. The trace text is accepted both quoted and as bare words. After mark the earlier scene
// line no longer counts, so no-trace passes for the same text that trace found two lines before.
TEST(ScenarioRunner, APassingScriptExitsZero) {
    Outcome o = RunScript(
        "# set-up, then a run\n"
        "fps 60\n"
        "store Level int 2   # a comment after a command\n"
        "boot\n"
        "frames 3\n"
        "wait 0.05\n"
        "expect scene Startup\n"
        "expect store Level 2\n"
        "expect trace \"scene loaded Startup\"\n"
        "expect trace scene loaded Startup\n"
        "mark\n"
        "expect no-trace \"scene loaded Startup\"\n");
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_EQ(o.output, "");
}

TEST(ScenarioRunner, AFailingExpectExitsOneWithTheLineAndTheTraceTail) {
    Outcome o = RunScript("boot\nframes 1\nexpect scene 0_MainMenu\nexpect scene Startup\n");
    EXPECT_EQ(o.exitCode, 1) << o.output;
    EXPECT_TRUE(Has(o, "test.scenario:3: expect scene 0_MainMenu failed: saw Startup")) << o.output;
    EXPECT_TRUE(Has(o, "[0] scene loaded Startup")) << o.output;
}

TEST(ScenarioRunner, WithATraceFileTheFailureDoesNotPrintTheTail) {
    Folder folder;
    // The trace goes to this test's own folder, not the one RunScript makes, because that one is
    // already deleted when the file is read below.
    std::string trace = (fs::path(folder.path()) / "trace.txt").string();
    Outcome o = RunScript("boot\nexpect scene 0_MainMenu\n", "--trace " + trace);
    EXPECT_EQ(o.exitCode, 1) << o.output;
    EXPECT_FALSE(Has(o, "[0] scene loaded Startup")) << o.output;
    std::ifstream in(trace);
    // The extra parentheses keep this from being parsed as a function declaration. The empty
    // braces make a default iterator, which marks the end of the stream.
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(all.find("[0] scene load Startup\n[0] scene loaded Startup\n"), std::string::npos) << all;
}

struct ErrorCase {
    const char* script;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ErrorCase. With it a failing case is shown by its script rather than by raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << '"' << c.script << '"'; }

class ScenarioRunnerScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

// Exit code 2 separates a script that cannot be run as written from an expectation that did not
// hold, which gives 1.
TEST_P(ScenarioRunnerScriptErrors, ExitTwoWithFileLineAndReason) {
    Outcome o = RunScript(GetParam().script);
    EXPECT_EQ(o.exitCode, 2) << o.output;
    EXPECT_TRUE(Has(o, GetParam().message)) << o.output;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioRunnerScriptErrors,
    ::testing::Values(
        ErrorCase{"boot\njump 3\n", "test.scenario:2: unknown command jump"},
        ErrorCase{"boot\nexpect field NoSuchType.x 1\n",
                  "test.scenario:2: expect field: unknown component or type NoSuchType"},
        ErrorCase{"boot\ncall NoSuchType.Go\n",
                  "test.scenario:2: call: unknown component or type NoSuchType"},
        ErrorCase{"boot\ncall GameManager.Go\n", "call: GameManager has no operation Go"},
        ErrorCase{"call _ProgressPrefs.SetLevelNumber 1 2\n", "takes 1 argument, not 2"},
        ErrorCase{"boot\npress NoSuchButton\n", "test.scenario:2: press: no such object"},
        ErrorCase{"boot\nexpect text NoSuchText hi\n", "expect text: no such object"},
        ErrorCase{"boot\nwait soon\n", "test.scenario:2: wait: expects SECONDS"},
        ErrorCase{"frames -1\n", "frames: expects a frame count"},
        ErrorCase{"store K int 1.5\n", "store: expects an int"},
        ErrorCase{"fps 0\n", "fps: expects frames per second"},
        ErrorCase{"boot\nexpect store Level\n", "expect store: wrong number of arguments"},
        ErrorCase{"boot\nexpect nothing\n", "expect: unknown kind nothing"},
        ErrorCase{"say \"unclosed\n", "test.scenario:1: a quoted token is not closed"},
        ErrorCase{"boot\nsdk analytics ready maybe\n", "expects on or off, not maybe"},
        ErrorCase{"remote Key\n", "remote: wrong number of arguments"}, ErrorCase{"drive 1 0 0\n", "drive: "},
        ErrorCase{"teleport Police_Van 0 0 0\n", "teleport: "}, ErrorCase{"autopilot on\n", "autopilot: "},
        ErrorCase{"boot\nboot\n", "boot: the game is already running"},
        ErrorCase{"boot\nsetting packageIdentifier x\n", "setting: only allowed before boot or load"},
        ErrorCase{"setting noSuchKey 1\n", "test.scenario:1: setting: "},
        ErrorCase{"load NoScene\n", "load: no scene named NoScene"},
        ErrorCase{"serve /feed missing.json\n", "serve: cannot read"},
        ErrorCase{"serve feed text hi\n", "serve: the path must begin with /"},
        ErrorCase{"device network wifi\n", "device: expects network none, carrier or lan"},
        ErrorCase{"key home\n", "key: expects the key back or pause, not home"}));

// The first two lines are valid and would load a scene and run for a second. An empty trace
// therefore shows that the whole script was checked before its first command took effect.
TEST(ScenarioRunner, AScriptErrorLaterInTheFileStopsTheRunBeforeItStarts) {
    Folder folder;
    std::string trace = (fs::path(folder.path()) / "trace.txt").string();
    Outcome o = RunScript("boot\nwait 1\nexpect scene Startup extra\n", "--trace " + trace);
    EXPECT_EQ(o.exitCode, 2) << o.output;
    EXPECT_TRUE(Has(o, "test.scenario:3: expect scene: wrong number of arguments (usage: expect scene NAME)"))
        << o.output;
    std::ifstream in(trace);
    // A trace file that was not created also reads as an empty string, so the check below holds
    // whether the run made an empty file or none.
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "");  // nothing ran
}

// The message carries line number 0, since no line of the script was read.
TEST(ScenarioRunner, AnUnreadableScriptExitsTwo) {
    Outcome o = RunKennelrun("--scenario /nonexistent/none.scenario");
    EXPECT_EQ(o.exitCode, 2) << o.output;
    EXPECT_TRUE(Has(o, "/nonexistent/none.scenario:0: cannot read the script")) << o.output;
}

TEST(ScenarioRunner, ABadConfigFileExitsTwoWithOneLine) {
    Folder folder;
    std::string config = folder.Write("config.json", "{\"trafficCars\": \"many\"}");
    std::string script = folder.Write("s.scenario", "boot\n");
    Outcome o = RunKennelrun("--scenario " + script + " --config " + config);
    EXPECT_EQ(o.exitCode, 2) << o.output;
    EXPECT_TRUE(Has(o, "trafficCars")) << o.output;
    // The first newline must be the last character, which means exactly one line. With empty
    // output both sides would be npos and compare equal, but the check above already demands some
    // text.
    EXPECT_EQ(o.output.find('\n'), o.output.size() - 1) << o.output;
}

// An unreadable script also exits with 2, so for the window mode the message, not the code, shows
// that the mode itself was refused.
TEST(ScenarioRunner, ModesNotBuiltYetExitTwo) {
    for (const char* args : {"--scenario x --window"}) {
        Outcome o = RunKennelrun(args);
        EXPECT_EQ(o.exitCode, 2) << args;
        EXPECT_TRUE(Has(o, "not built yet in this version")) << o.output;
    }
    Outcome bad = RunKennelrun("--foo");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.output, "kennelrun: unknown option --foo (see --help)\n");
    EXPECT_EQ(RunKennelrun("--help").exitCode, 0);
    Outcome version = RunKennelrun("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, std::string("kennelrun ") + KR_VERSION + "\n");
}

TEST(ScenarioRunner, AGivenDataDirKeepsTheStoreBetweenRuns) {
    Folder folder;
    // Neither deep nor data exists yet, so the first run has to create both levels.
    std::string data = (fs::path(folder.path()) / "deep" / "data").string();
    std::string first = folder.Write("first.scenario", "call _ProgressPrefs.SetLevelNumber 5\n");
    std::string second = folder.Write("second.scenario", "expect store Level 5\n");
    EXPECT_EQ(RunKennelrun("--scenario " + first + " --data-dir " + data).exitCode, 0);
    EXPECT_TRUE(fs::exists(fs::path(data) / "kennelrun.log"));
    // This is a new process, so the level can come from nowhere but the data directory the first
    // run left behind.
    Outcome o = RunKennelrun("--scenario " + second + " --data-dir " + data);
    EXPECT_EQ(o.exitCode, 0) << o.output;
    // Without --data-dir, every run starts empty.
    Outcome fresh = RunKennelrun("--scenario " + second);
    // An absent key is a failed expectation with exit code 1, not a script error, because the
    // command itself is well formed.
    EXPECT_EQ(fresh.exitCode, 1) << fresh.output;
    EXPECT_TRUE(Has(fresh, "saw absent")) << fresh.output;
}

// A regular file stands where the parent directory should be, so the data directory cannot be
// made. The run must go on regardless: K is still readable within the same run, and the trouble
// shows up as a Store error line in the trace.
TEST(ScenarioRunner, AnUnwritableDataDirStillRuns) {
    Folder folder;
    std::string blocker = folder.Write("file", "not a directory");
    std::string script = folder.Write("s.scenario",
                                      "store K int 3\nboot\nframes 2\nexpect store K 3\n"
                                      "expect trace-contains \"log error Store: \"\n");
    Outcome o = RunKennelrun("--scenario " + script + " --data-dir " + blocker + "/data");
    EXPECT_EQ(o.exitCode, 0) << o.output;
}

// ---- the runner inside the process: the clock, the local server and the web in step ----

class RunnerInProcess : public ::testing::Test {
protected:
    // Declared before app, so it exists when app's constructor takes its path, and it is deleted
    // after app has been destroyed.
    Folder folder;
    GameApp app{folder.path() + "/data"};
    int Run(const std::string& text) {
        Script script;
        script.path = "inline.scenario";
        script.folder = folder.path();
        int number = 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            ScriptLine line;
            line.number = ++number;
            line.tokens = Tokenize(text.substr(start, end - start), &line.source);
            if (!line.tokens.empty()) script.lines.push_back(line);
            start = end + 1;
        }
        out = std::tmpfile();
        int rc = ScenarioRunner(app, out).Run(script, false);
        // A stream that was written must be repositioned before it is read, and reading has to
        // start at the beginning.
        std::rewind(out);
        char buf[4096];
        // Cleared so that a check on printed sees the output of the latest Run and not that of
        // earlier ones.
        printed.clear();
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) printed.append(buf, n);
        std::fclose(out);
        return rc;
    }
    std::FILE* out = nullptr;
    std::string printed;
};

// At 30 fps, wait 0.5 gives 15 frames and frames 2 adds two. wait 0.01 comes to 0.3 of a frame and
// rounds to none, so the total is 17, and boot itself adds no frame.
TEST_F(RunnerInProcess, WaitRunsRoundedSecondsTimesFps) {
    ASSERT_EQ(Run("fps 30\nboot\nwait 0.5\nframes 2\nwait 0.01\n"), kScenarioPassed) << printed;
    EXPECT_EQ(app.engine().time().frameCount, 17u);
    EXPECT_DOUBLE_EQ(app.engine().time().realTime, 17.0 / 30.0);
}

// key back takes two frames, one with the key down and one with it up. hold back 0.5 takes 30
// frames at 60 fps plus one for the release, so the count ends at 33.
TEST_F(RunnerInProcess, KeyBackIsDownOnTheNextFrameAndUpOnTheOneAfter) {
    ASSERT_EQ(Run("boot\nkey back\n"), kScenarioPassed) << printed;
    EXPECT_EQ(app.engine().time().frameCount, 2u);
    EXPECT_FALSE(app.device().BackKeyHeld());
    ASSERT_EQ(Run("hold back 0.5\n"), kScenarioPassed) << printed;
    EXPECT_EQ(app.engine().time().frameCount, 2u + 30u + 1u);
}

// One frame runs before the pause and 60 during it. Game time stays at 1/60 while real time
// reaches 61/60. The small tolerance allows for rounding as frame times add up.
TEST_F(RunnerInProcess, AppPauseStopsGameTimeButNotRealTime) {
    ASSERT_EQ(Run("boot\nframes 1\napp pause\nwait 1\n"), kScenarioPassed) << printed;
    EXPECT_TRUE(app.engine().appPaused());
    EXPECT_NEAR(app.engine().time().time, 1.0 / 60, 1e-9);
    EXPECT_NEAR(app.engine().time().realTime, 61.0 / 60, 1e-9);
    ASSERT_EQ(Run("app resume\nframes 1\n"), kScenarioPassed) << printed;
    EXPECT_FALSE(app.engine().appPaused());
}

// The script has no boot, so device lines must take effect even when the game is not started.
TEST_F(RunnerInProcess, DevicePackageAndNetworkReachTheDevice) {
    ASSERT_EQ(Run("device package com.example.test\ndevice network carrier\n"), kScenarioPassed) << printed;
    EXPECT_EQ(app.device().packageIdentifier(), "com.example.test");
    EXPECT_EQ(app.device().reachability(), Reachability::ViaCarrierDataNetwork);
}

// Set-up lines hold in any order: `device package` wins over the settings whatever setting lines come
// before or after it (each setting used to re-apply the settings' packageIdentifier).
TEST(RunnerSetUpOrder, DevicePackageWinsOverTheSettingsInAnyOrder) {
    // The first two rows pair the device line with an unrelated setting, the next two with a
    // competing packageIdentifier, in both orders. The last has no device line and shows that the
    // setting does reach the device when nothing overrides it.
    const struct {
        const char* script;
        const char* package;
    } cases[] = {
        {"device package com.example.test\nsetting trafficCars 3\n", "com.example.test"},
        {"setting trafficCars 3\ndevice package com.example.test\n", "com.example.test"},
        {"device package com.example.test\nsetting packageIdentifier com.example.other\n",
         "com.example.test"},
        {"setting packageIdentifier com.example.other\ndevice package com.example.test\n",
         "com.example.test"},
        {"setting packageIdentifier com.example.other\nsetting trafficCars 3\n", "com.example.other"},
    };
    for (const auto& c : cases) {
        // A new folder and app for each row, so a package name from one row cannot carry over and
        // make the next one pass.
        Folder folder;
        GameApp app(folder.path() + "/data");
        Script script;
        script.path = "inline.scenario";
        script.folder = folder.path();
        const std::string text = c.script;
        // Each script in the table must end in a newline. Without it find would return npos, end +
        // 1 would wrap to 0, and the loop would start over from the first line. end has no initial
        // value because the body sets it before the step reads it.
        for (size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            ScriptLine line;
            line.number = static_cast<int>(script.lines.size()) + 1;
            line.tokens = Tokenize(text.substr(start, end - start), &line.source);
            script.lines.push_back(line);
        }
        std::FILE* out = std::tmpfile();
        EXPECT_EQ(ScenarioRunner(app, out).Run(script, false), kScenarioPassed) << c.script;
        std::fclose(out);
        EXPECT_EQ(app.device().packageIdentifier(), c.package) << c.script;
    }
}

// A stored zero counts as present, unlike a deleted key, which reads as absent. Strings are
// compared whole, so "two" does not match "two words". The values stay in the app's store, which
// is why the later Runs can test mismatches without setting them again.
TEST_F(RunnerInProcess, StoreCommandsWriteThroughAndExpectStoreComparesByType) {
    ASSERT_EQ(Run("store I int 7\nstore F float 0.25\nstore S string \"two words\"\nstore Z int 0\n"
                  "expect store I 7\nexpect store F 0.25\nexpect store S \"two words\"\nexpect store Z 0\n"
                  "store I delete\nexpect store I absent\n"),
              kScenarioPassed)
        << printed;
    EXPECT_FALSE(app.store().HasKey("I"));
    EXPECT_EQ(Run("expect store F 0.3\n"), kScenarioFailed);
    EXPECT_NE(printed.find("expect store F 0.3 failed: saw 0.25"), std::string::npos) << printed;
    EXPECT_EQ(Run("expect store S two\n"), kScenarioFailed);
    EXPECT_NE(printed.find("saw \"two words\""), std::string::npos) << printed;
    EXPECT_EQ(Run("expect store S absent\n"), kScenarioFailed);
}

TEST_F(RunnerInProcess, TraceExpectationsLookSinceTheMark) {
    ASSERT_EQ(
        Run("boot\nexpect count 1 \"scene loaded Startup\"\nexpect count 0..2 \"scene loaded Startup\"\n"
            "expect trace-contains \"loaded Start\"\nexpect no-trace-contains \"0_MainMenu\"\n"
            "expect order \"scene load Startup\" \"scene loaded Startup\"\nmark\n"
            "expect count 0 \"scene loaded Startup\"\n"),
        kScenarioPassed)
        << printed;
    // The mark set in the previous Run still holds, although this Run has a new runner, so the
    // scene line before it is out of sight.
    EXPECT_EQ(Run("expect order \"scene loaded Startup\"\n"), kScenarioFailed);
    // Emitted in the order b, a. Looking for a and then b finds a and nothing after it, so b is
    // reported missing, while b and then a passes.
    app.trace().Emit("b");
    app.trace().Emit("a");
    EXPECT_EQ(Run("expect order a b\n"), kScenarioFailed);
    EXPECT_NE(printed.find("saw b missing after a"), std::string::npos) << printed;
    EXPECT_EQ(Run("expect order b a\n"), kScenarioPassed) << printed;
    EXPECT_EQ(Run("expect count 2 a\n"), kScenarioFailed);
    EXPECT_NE(printed.find("failed: saw 1"), std::string::npos) << printed;
}

// There is no boot here, so these fields must be readable before the game starts.
TEST_F(RunnerInProcess, FieldsOfTheStaticRunState) {
    ASSERT_EQ(Run("expect field GameManager.onetime true\nexpect field GameManager.CountForRateUs 0\n"
                  "expect field GameManager.gameover false\n"),
              kScenarioPassed)
        << printed;
    EXPECT_EQ(Run("expect field GameManager.CountForRateUs 1\n"), kScenarioFailed);
    EXPECT_NE(printed.find("failed: saw 0"), std::string::npos) << printed;
}

// The values are changed through the app between two Runs, and the second script must see both the
// new state and the trace lines that the changes produced.
TEST_F(RunnerInProcess, TimescaleAndAudioPause) {
    ASSERT_EQ(Run("boot\nexpect timescale 1\nexpect audio-pause off\n"), kScenarioPassed) << printed;
    app.engine().SetTimeScale(0.5);
    app.listener().SetPaused(true);
    ASSERT_EQ(Run("expect timescale 0.5\nexpect audio-pause on\nexpect trace \"timescale 0.5\"\n"
                  "expect trace \"audio pause on\"\n"),
              kScenarioPassed)
        << printed;
    EXPECT_EQ(Run("expect timescale 1\n"), kScenarioFailed);
    EXPECT_NE(printed.find("failed: saw 0.5"), std::string::npos) << printed;
}

TEST_F(RunnerInProcess, ServerAddressExpandsAndAnswersArriveOnAKnownFrame) {
    folder.Write("feed.json", "{\"icons\": []}");
    ASSERT_EQ(Run("serve /feed.json feed.json\nserve /slow text late delay 0.5\nserve /gone status 404\n"
                  "boot\n"),
              kScenarioPassed)
        << printed;
    ScenarioSession session(app, folder.path());
    const std::string base = session.Expand("$SERVER");
    ASSERT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
    // This session is given its routes directly, with "{}" as the body instead of the contents of
    // feed.json, so the body check below can tell which registration answered.
    session.server().Serve("/feed.json", "{}", 200, 0, "application/json");
    session.server().Serve("/slow", "late", 200, 0.5, "text/plain");
    auto feed = app.web().Get(base + "/feed.json");
    auto slow = app.web().Get(base + "/slow");
    session.RunFrames(1);  // the requests go out and are answered (or held) before the frame
    EXPECT_TRUE(feed->done);
    EXPECT_EQ(feed->status, 200);
    EXPECT_EQ(feed->body, "{}");
    EXPECT_FALSE(slow->done);
    const auto& lines = app.trace().lines();
    // Both requests must be in the trace although the slow one is still held, so a request is
    // recorded when it arrives and not when it is answered.
    int serverLines = 0;
    for (const auto& l : lines) serverLines += l.text.rfind("server get /", 0) == 0;
    EXPECT_EQ(serverLines, 2);
    session.RunFrames(29);  // 0.5 s of the clock has passed after 30 frames from the request
    EXPECT_FALSE(slow->done);
    // With the 30 frames before, this makes 32, so the held answer has to arrive on frame 31 or 32
    // and not on the one where the clock just reaches the delay.
    session.RunFrames(2);
    EXPECT_TRUE(slow->done);
    EXPECT_EQ(slow->body, "late");
}

// A small screen built by hand: a panel with a button, a switch, a slider and a title, and the probe
// the widgets are bound to.
class RunnerWidgets : public RunnerInProcess {
protected:
    // Boots first and then adds the objects to the running game. The widgets are bound by
    // component and operation name, so those strings must match what RunnerProbe::Describe
    // registers. A fatal failure here keeps the test body from running, so the pointers below are
    // set whenever a test uses them.
    void SetUp() override {
        ASSERT_EQ(Run("boot\n"), kScenarioPassed) << printed;
        Engine& e = app.engine();
        panel = &e.CreateObject("Panel");
        GameObject& probeObject = e.CreateObject("Probe");
        probe = &probeObject.AddComponent<RunnerProbe>();
        GameObject& b = e.CreateObject("PlayButton", panel);
        button = &b.AddComponent<Button>();
        button->Bind(probeObject, "RunnerProbe", "Pressed");
        GameObject& t = e.CreateObject("Sound", panel);
        t.AddComponent<Toggle>().Bind(probeObject, "RunnerProbe", "SetSound");
        GameObject& v = e.CreateObject("Volume", panel);
        v.AddComponent<Slider>().Bind(probeObject, "RunnerProbe", "SetVolume");
        GameObject& title = e.CreateObject("ProbeTitle", panel);
        title.AddComponent<Text>().text = "Kennel Run";
        // Three different values, so a mix-up of axes would show in the position checks.
        title.transform().SetLocalPosition({1, 2, 3});
        title.transform().SetLocalEulerAngles({0, 90, 0});
        title.transform().SetLocalScale({2, 2, 2});
        probe->button = &b;
        // Despite the field's name, the second entry is the Sound switch. Tests rely on this
        // order: buttons[0] is pressed and buttons[1] is toggled.
        probe->buttons = {&b, &t};
    }
    GameObject* panel = nullptr;
    RunnerProbe* probe = nullptr;
    Button* button = nullptr;
};

// One press by object name, one through an object field and one through a list entry bring presses
// to 3. The switch and slider are checked twice, on the widget and on the probe, so a lost binding
// would be noticed.
TEST_F(RunnerWidgets, PressToggleSlideByNameAndByField) {
    ASSERT_EQ(
        Run("press PlayButton\nexpect field RunnerProbe.presses 1\n"
            "press RunnerProbe.button\npress RunnerProbe.buttons[0]\nexpect field RunnerProbe.presses 3\n"
            "expect interactable PlayButton true\nexpect active Panel true\n"
            "toggle Sound on\nexpect toggle Sound on\nexpect field RunnerProbe.sound true\n"
            "toggle RunnerProbe.buttons[1] off\nexpect toggle Sound off\nexpect field RunnerProbe.sound "
            "false\n"
            "slide Volume 0.25\nexpect slider Volume 0.25\nexpect field RunnerProbe.volume 0.25\n"
            "expect text ProbeTitle \"Kennel Run\"\n"),
        kScenarioPassed)
        << printed;
}

// A list without an index compares by its element count, an object field by the object's name, and
// an enumeration by name or number. 1.6 passes with ~0.2 because it is 0.1 away from 1.5. A value
// that differs is a failure, while a target that cannot be resolved or is of the wrong kind is a
// script error.
TEST_F(RunnerWidgets, FieldsCompareByTheirKind) {
    ASSERT_EQ(Run("expect field RunnerProbe.buttons 2\nexpect field RunnerProbe.button PlayButton\n"
                  "expect field RunnerProbe.buttons[1] Sound\nexpect field RunnerProbe.speed 1.5\n"
                  "expect field RunnerProbe.speed 1.6 ~0.2\nexpect field RunnerProbe.label hi\n"
                  "expect field RunnerProbe.mode Slow\nexpect field RunnerProbe.mode 0\n"),
              kScenarioPassed)
        << printed;
    EXPECT_EQ(Run("expect field RunnerProbe.speed 1.6\n"), kScenarioFailed);
    EXPECT_NE(printed.find("expect field RunnerProbe.speed 1.6 failed: saw 1.5"), std::string::npos)
        << printed;
    EXPECT_EQ(Run("expect field RunnerProbe.mode Fast\n"), kScenarioFailed);
    EXPECT_NE(printed.find("failed: saw Slow"), std::string::npos) << printed;
    EXPECT_EQ(Run("expect field RunnerProbe.buttons 3\n"), kScenarioFailed);
    EXPECT_NE(printed.find("failed: saw 2 elements"), std::string::npos) << printed;
    EXPECT_EQ(Run("expect field RunnerProbe.buttons[5] Sound\n"), kScenarioScriptError);
    EXPECT_NE(printed.find("index past the end"), std::string::npos) << printed;
    EXPECT_EQ(Run("expect field RunnerProbe.nothing 1\n"), kScenarioScriptError);
    EXPECT_EQ(Run("press RunnerProbe.presses\n"), kScenarioScriptError);
    EXPECT_NE(printed.find("does not hold an object"), std::string::npos) << printed;
    EXPECT_EQ(Run("press RunnerProbe.buttons\n"), kScenarioScriptError);
    EXPECT_NE(printed.find("is a list"), std::string::npos) << printed;
    EXPECT_EQ(Run("press ProbeTitle\n"), kScenarioScriptError);
    EXPECT_NE(printed.find("has no Button"), std::string::npos) << printed;
}

// Add 2 and Add 2 3 add 2 and 5, giving 7, which shows that both forms were reached. The whole
// number 1 is accepted for a float parameter, but an unknown enumeration name or a quoted number
// for an int is a script error.
TEST_F(RunnerWidgets, CallPicksTheFormByArgumentCountAndTypesTheArguments) {
    ASSERT_EQ(Run("call RunnerProbe.Add 2\ncall RunnerProbe.Add 2 3\nexpect field RunnerProbe.presses 7\n"
                  "call RunnerProbe.SetMode Fast\nexpect field RunnerProbe.mode Fast\n"
                  "call RunnerProbe.SetMode 0\nexpect field RunnerProbe.mode Slow\n"
                  "call RunnerProbe.SetSound true\nexpect field RunnerProbe.sound true\n"
                  "call RunnerProbe.SetVolume 0.5\ncall RunnerProbe.SetVolume 1\nexpect field "
                  "RunnerProbe.volume 1\n"),
              kScenarioPassed)
        << printed;
    EXPECT_EQ(Run("call RunnerProbe.Add 1 2 3\n"), kScenarioScriptError);
    EXPECT_NE(printed.find("RunnerProbe.Add takes 1 or 2 arguments, not 3"), std::string::npos) << printed;
    EXPECT_EQ(Run("call RunnerProbe.SetMode Medium\n"), kScenarioScriptError);
    EXPECT_EQ(Run("call RunnerProbe.Add \"2\"\n"), kScenarioScriptError);  // quoted: a string
}

// 1.005 is 0.005 away from 1, so it passes with ~0.01 and fails without a stated tolerance. The
// star skips the y value. For angles, 360 equals 0 and -270 equals 90.
TEST_F(RunnerWidgets, TransformsWithToleranceWildcardsAndAnglesModulo360) {
    ASSERT_EQ(Run("expect position ProbeTitle 1 2 3\nexpect position ProbeTitle 1.005 * 3 ~0.01\n"
                  "expect rotation ProbeTitle 0 90 0\nexpect rotation ProbeTitle 360 -270 0\nexpect scale "
                  "ProbeTitle 2 2 2\n"),
              kScenarioPassed)
        << printed;
    EXPECT_EQ(Run("expect position ProbeTitle 0 0 0\n"), kScenarioFailed);
    EXPECT_NE(printed.find("failed: saw 1 2 3"), std::string::npos) << printed;
    EXPECT_EQ(Run("expect position ProbeTitle 1.005 2 3\n"), kScenarioFailed);
}

// Pressing a disabled button is not an error; the script passes and the counter stays at 0.
TEST_F(RunnerWidgets, AWidgetThePlayerCannotReachDoesNothing) {
    button->interactable = false;
    ASSERT_EQ(
        Run("press PlayButton\nexpect field RunnerProbe.presses 0\nexpect interactable PlayButton false\n"),
        kScenarioPassed)
        << printed;
    button->interactable = true;
    // Hiding the panel makes its children inactive as well. The probe's fields still lead to them,
    // so those commands run without effect, whereas a lookup by name fails below.
    panel->SetActive(false);
    ASSERT_EQ(Run("expect active PlayButton false\nexpect active RunnerProbe.button false\n"
                  "press RunnerProbe.button\ntoggle RunnerProbe.buttons[1] on\n"
                  "expect field RunnerProbe.presses 0\nexpect field RunnerProbe.sound false\n"
                  "expect interactable RunnerProbe.button false\n"),
              kScenarioPassed)
        << printed;
    EXPECT_EQ(Run("press PlayButton\n"), kScenarioScriptError);  // no active object by that name
    EXPECT_NE(printed.find("no such object"), std::string::npos) << printed;
}

// The first load takes no frame and starts the game in place of boot, so Startup does not appear
// in the trace. The second waits one frame, which accounts for the count of 1.
TEST_F(RunnerInProcess, LoadBeforeTheGameRunsIsImmediateAndAfterwardsTakesOneFrame) {
    ASSERT_EQ(Run("load 1_LevelSelection\nexpect scene 1_LevelSelection\nload 0_MainMenu\n"
                  "expect scene 0_MainMenu\nexpect no-trace-contains Startup\n"),
              kScenarioPassed)
        << printed;
    EXPECT_EQ(app.engine().time().frameCount, 1u);
    EXPECT_EQ(Run("load 0_MainMenu\nboot\n"), kScenarioScriptError);
    EXPECT_NE(printed.find("inline.scenario:2: boot: the game is already running"), std::string::npos)
        << printed;
}

}  // namespace
}  // namespace kr
