#include "platform/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "platform/trace.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

TEST(Log, LinesGoToTheTrace) {
    Trace trace;
    Log log(trace);
    log.Info("Level Selected 3");
    log.Error("OpenURL refused: javascript:alert(1)");
    ASSERT_EQ(trace.lines().size(), 2u);
    EXPECT_EQ(trace.lines()[0].text, "log info Level Selected 3");
    EXPECT_EQ(trace.lines()[1].text, "log error OpenURL refused: javascript:alert(1)");
}

TEST(Log, FileLinesAreStampedAndLevelled) {
    test::TempDir dir;
    const std::string path = dir / "engine.log";
    {
        Trace trace;
        Log log(trace);
        ASSERT_TRUE(log.OpenFile(path));
        log.Info("hello world");
        log.Error("it broke");
    }
    std::string text = test::ReadFile(path);
    // The two raw strings join into one pattern, and regex_match has to cover the entire text, so
    // an extra or missing line fails as well.
    std::regex form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d INFO hello world\n)"
                    R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ERROR it broke\n)");
    EXPECT_TRUE(std::regex_match(text, form)) << text;
}

// A line written every frame (the scrolling background's "X1 :") stays in the trace but keeps out of the
// capped file unless debug lines are switched on.
TEST(Log, DebugLinesReachTheFileOnlyWhenSwitchedOn) {
    test::TempDir dir;
    const std::string path = dir / "engine.log";
    Trace trace;
    {
        Log log(trace);
        ASSERT_TRUE(log.OpenFile(path));
        for (int frame = 0; frame < 90; ++frame) log.Debug("X1 :0.25");
        log.Info("Level Selected 3");
        log.SetDebugToFile(true);
        log.Debug("X1 :0.5");
    }
    const std::string text = test::ReadFile(path);
    EXPECT_EQ(text.find("X1 :0.25"), std::string::npos) << text;
    EXPECT_NE(text.find("INFO Level Selected 3"), std::string::npos) << text;
    EXPECT_NE(text.find("INFO X1 :0.5"), std::string::npos) << text;
    ASSERT_EQ(trace.lines().size(), 92u);
    EXPECT_EQ(trace.lines()[0].text, "log info X1 :0.25");
}

TEST(Log, AnErrorIsOnDiskAtOnce) {
    test::TempDir dir;
    const std::string path = dir / "engine.log";
    Trace trace;
    Log log(trace);
    ASSERT_TRUE(log.OpenFile(path));
    log.Info("buffered");
    log.Error("flushed");
    // Read while the log is still open. The earlier info line must be there too, because flushing
    // the error writes out what was buffered before it.
    std::string text = test::ReadFile(path);
    EXPECT_NE(text.find("INFO buffered\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR flushed\n"), std::string::npos) << text;
}

TEST(Log, AppendsToAnExistingFile) {
    test::TempDir dir;
    const std::string path = dir / "engine.log";
    test::WriteFile(path, "earlier line\n");
    {
        Trace trace;
        Log log(trace);
        ASSERT_TRUE(log.OpenFile(path));
        log.Info("later");
    }
    std::string text = test::ReadFile(path);
    // rfind with position 0 asks whether the text starts with the old line, which fails if opening
    // truncated the file.
    EXPECT_EQ(text.rfind("earlier line\n", 0), 0u) << text;
    EXPECT_NE(text.find("INFO later\n"), std::string::npos);
}

TEST(Log, RotatesAtTheSizeCap) {
    test::TempDir dir;
    const std::string path = dir / "engine.log";
    const size_t cap = 300;
    {
        Trace trace;
        Log log(trace);
        ASSERT_TRUE(log.OpenFile(path, cap));
        // A line takes 39 or 40 bytes: 19 for the time, 6 for the level with its spaces, 13 or 14
        // for the message and a newline. Forty lines make 1590 bytes, over five times the cap, so
        // the file has to rotate more than once.
        for (int i = 0; i < 40; ++i) log.Info("line number " + std::to_string(i));
    }
    ASSERT_TRUE(std::filesystem::exists(path + ".1"));
    EXPECT_LE(std::filesystem::file_size(path), cap);
    EXPECT_LE(std::filesystem::file_size(path + ".1"), cap);
    // The newest line is in the current file, the ones just before it in the rotated one.
    EXPECT_NE(test::ReadFile(path).find("line number 39\n"), std::string::npos);
    EXPECT_EQ(test::ReadFile(path + ".1").find("line number 39\n"), std::string::npos);
}

// Each way a log file can be out of reach: one storage error in the trace and on the terminal, then
// the lines go on to the trace alone (an error each frame must not become a line each frame).
TEST(Log, AFileThatCannotBeWrittenIsSaidOnceOnTheTerminal) {
    test::TempDir dir;
    test::WriteFile(dir / "plain", "x");
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::string path;
        bool opens;  // fopen succeeds; the writes fail
        const char* reason;
    } cases[] = {
        {dir / "plain/engine.log", false, "Not a directory"},
        {dir / "folder", false, "Is a directory"},
        {"/dev/full", true, "No space left on device"},
    };
    for (const Case& c : cases) {
        Trace trace;
        Log log(trace);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(log.OpenFile(c.path), c.opens) << c.path;
        log.Info("still traced");
        log.Error("first error");
        log.Error("second error");
        const std::string terminal = ::testing::internal::GetCapturedStderr();
        std::vector<std::string> reports;
        for (const auto& l : trace.lines())
            if (l.text.rfind("log error Log: ", 0) == 0) reports.push_back(l.text);
        ASSERT_EQ(reports.size(), 1u) << c.path;
        EXPECT_NE(reports[0].find(c.path + " (" + c.reason + ")"), std::string::npos) << reports[0];
        EXPECT_EQ(terminal, "ERROR " + reports[0].substr(std::string("log error ").size()) + "\n") << c.path;
        EXPECT_EQ(trace.lines().back().text, "log error second error");
    }
}

// Informational lines wait in the buffer; a device that refuses them is found when they go out, at the
// latest when the log closes, and said once on the terminal.
TEST(Log, BufferedLinesRefusedAtTheCloseAreSaidOnce) {
    ::testing::internal::CaptureStderr();
    {
        Trace trace;
        Log log(trace);
        ASSERT_TRUE(log.OpenFile("/dev/full"));
        for (int i = 0; i < 8; ++i) log.Info("line " + std::to_string(i));
    }
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(terminal,
              "ERROR Log: cannot write /dev/full (No space left on device); the last log lines were not kept "
              "on disk\n");
}

TEST(Log, TheFileAndTheRotatedOneArePrivateWhateverTheUmask) {
    test::TempDir dir;
    const std::string path = dir / "engine.log";
    const mode_t before = ::umask(0);
    {
        Trace trace;
        Log log(trace);
        ASSERT_TRUE(log.OpenFile(path, 200));
        for (int i = 0; i < 20; ++i)
            log.Info("a line long enough to fill the file soon " + std::to_string(i));
    }
    ::umask(before);
    for (const std::string& file : {path, path + ".1"}) {
        struct stat st;
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
}

}  // namespace
}  // namespace kr
