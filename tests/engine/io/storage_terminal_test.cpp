// Bad settings and storage faults as a player meets them, through the real program: one line each, on the
// terminal, in the modes that show no log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_kennelrun.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(StorageTerminal, ABadSettingsFileIsOneLineAndExitTwoInEveryMode) {
    test::TempDir dir;
    struct Case {
        const char* json;
        const char* reason;
    } files[] = {
        {R"({"trafficCars": 1e999})", "number overflow"},
        {"{\"fontPath\": \"\xff\"}", "malformed JSON"},
    };
    // The / binds tighter than the +, so the path is joined first and then appended to the option.
    const std::string modes[] = {"--headless --autoplay --levels 1-1", "--scenario " + dir / "empty.scenario",
                                 "--screenshot " + dir / "out.png"};
    test::WriteFile(dir / "empty.scenario", "boot\n");
    for (const Case& c : files) {
        test::WriteFile(dir / "o.json", c.json);
        for (const std::string& mode : modes) {
            auto run =
                test::RunKennelrun("--config " + dir / "o.json " + mode + " --data-dir " + dir / "data");
            EXPECT_EQ(run.exitCode, 2) << mode << "\n" << run.output;
            // Exactly one newline in the whole output means the reason is printed without any
            // other line, such as a log or a usage text.
            EXPECT_EQ(Count(run.output, "\n"), 1u) << mode << "\n" << run.output;
            EXPECT_TRUE(run.Has(c.reason)) << run.output;
        }
    }
}

TEST(StorageTerminal, ASettingLineThatIsNotUtf8IsAScriptError) {
    test::TempDir dir;
    test::WriteFile(dir / "bad.scenario", "setting \"probe\xffName\" 1\nboot\n");
    auto run = test::RunKennelrun("--scenario " + dir / "bad.scenario");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_TRUE(run.Has("not UTF-8 text")) << run.output;
    // This marker is part of the JSON library's own exception text; its absence shows that the
    // program words the error itself.
    EXPECT_FALSE(run.Has("json.exception")) << run.output;
}

TEST(StorageTerminal, AnUnusableDataDirectoryIsSaidOnTheTerminalHeadless) {
    test::TempDir dir;
    test::WriteFile(dir / "plain", "x");
    test::WriteFile(dir / "boot.scenario", "boot\nwait 2\n");
    // "plain" is a regular file, so no directory can be made beneath it. Store and log both fail
    // there and each reports once, but the run still ends with 0: a storage fault does not stop
    // the game, while bad settings end it with 2.
    auto run = test::RunKennelrun("--scenario " + dir / "boot.scenario --data-dir " + dir / "plain/data");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Store: cannot write"), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "Log: cannot write"), 1u) << run.output;
}

// A log on a device that refuses every write (/dev/full): said once on the terminal, in each mode.
TEST(StorageTerminal, ALogThatCannotBeWrittenIsSaidOnceInEveryMode) {
    test::TempDir dir;
    test::WriteFile(dir / "boot.scenario", "boot\nwait 2\n");
    const std::string modes[] = {"--scenario " + dir / "boot.scenario", "--headless --autoplay --levels 1-1",
                                 "--screenshot " + dir / "shot.png --size 64x36"};
    int n = 0;
    for (const std::string& mode : modes) {
        // Each mode gets its own directory, data0 to data2, since create_symlink fails when the
        // link already exists and a shared store would carry state between runs.
        const std::string data = dir / ("data" + std::to_string(n++));
        std::filesystem::create_directories(data);
        // Only the log's name leads to the full device; the directory around it stays writable, so
        // the log is the one thing made to fail.
        std::filesystem::create_symlink("/dev/full", data + "/kennelrun.log");
        auto run = test::RunKennelrun(mode + " --data-dir " + data);
        EXPECT_EQ(Count(run.output, "Log: cannot write"), 1u) << mode << "\n" << run.output;
        EXPECT_TRUE(run.Has("No space left on device")) << mode << "\n" << run.output;
    }
}

// A damaged analytics queue is a storage fault as any other: on the terminal without a window too.
TEST(StorageTerminal, ADamagedAnalyticsQueueIsSaidOnTheTerminalHeadless) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "data");
    // The file must be in place before the run, so that the queue finds plain text where it
    // expects its database.
    test::WriteFile(dir / "data/analytics.db", "someone's notes, not a queue");
    test::WriteFile(dir / "boot.scenario", "boot\nwait 2\n");
    auto run = test::RunKennelrun("--scenario " + dir / "boot.scenario --data-dir " + dir / "data");
    // Losing the queue is reported, but the scenario still runs to its end.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Analytics queue: "), 1u) << run.output;
    EXPECT_TRUE(run.Has("is not a usable queue database")) << run.output;
}

}  // namespace
}  // namespace kr
