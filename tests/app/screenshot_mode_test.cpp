// The --screenshot command line: a PNG of the asked size, or one line and exit 2.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/run_kennelrun.h"
#include "support/skip_without_gl.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

using test::Outcome;
using test::RunKennelrun;

// Runs the program with --screenshot and judges it from outside, by exit status, printed text and
// the files it leaves. Tests that need a picture first pass their outcome to NoGl, so a machine
// without OpenGL skips them instead of failing. The bad-request test has no such skip: its
// refusals are expected with or without a GL context. RunKennelrun's second argument goes in front
// of the command, which is how a test sets an environment variable or a time limit.
uint32_t BigEndian(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    // The cast to uint8_t stops a byte of 0x80 or more from being sign-extended over the higher
    // bits. The bytes 00 00 01 40 give 1, then 1 * 256 + 64 = 320. The caller must make sure that
    // four bytes exist from `at`.
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

// Exit status 2 is also what a refused request gives, so the message has to name OpenGL or the
// display before the run counts as one without GL.
bool NoGl(const Outcome& o) {
    return o.exitCode == 2 &&
           (o.output.find("OpenGL") != std::string::npos || o.output.find("display") != std::string::npos);
}

TEST(ScreenshotMode, WritesAPngOfTheAskedSizeOfTheAskedScene) {
    test::TempDir dir;
    const std::string out = dir / "menu.png";
    const Outcome o =
        RunKennelrun("--screenshot " + out + " --scene 1_LevelSelection --after 0.2 --size 320x180");
    if (NoGl(o)) KR_SKIP_WITHOUT_GL("no OpenGL ES context here: " + o.output);
    ASSERT_EQ(o.exitCode, 0) << o.output;
    const std::string png = test::ReadFile(out);
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4),
    // so a real picture is longer than 33. This is an ASSERT because the reads below need those
    // bytes.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // IHDR's data starts at 8 + 4 + 4 = 16 with the width, and the height follows at 20.
    EXPECT_EQ(BigEndian(png, 16), 320u);
    EXPECT_EQ(BigEndian(png, 20), 180u);
}

TEST(ScreenshotMode, ALevelScreenshotLeavesThePlayersProgressAlone) {
    test::TempDir dir;
    // Where the player's store would be: the screenshot must not write there.
    const Outcome o =
        RunKennelrun("--screenshot " + (dir / "level.png") + " --level 3 --after 0.1 --size 160x90",
                     "XDG_DATA_HOME=" + dir.path());
    if (NoGl(o)) KR_SKIP_WITHOUT_GL("no OpenGL ES context here: " + o.output);
    ASSERT_EQ(o.exitCode, 0) << o.output;
    // The scene's name in the output shows that --level really led to the level, so the missing
    // folder below is not merely the result of a run that never got there.
    EXPECT_NE(o.output.find("2_GamePlay"), std::string::npos) << o.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "kennelrun"));
}

TEST(ScreenshotMode, BadRequestsGetOneLineAndExitTwo) {
    test::TempDir dir;
    const struct {
        std::string args;
        std::string says;
    } cases[] = {
        {"--screenshot /nonexistent-folder/x.png", "cannot write /nonexistent-folder/x.png"},
        {"--screenshot " + dir.path(), "cannot write " + dir.path()},
        {"--screenshot " + (dir / "x.png") + " --scene NoSuchScene", "--scene NoSuchScene: no such scene"},
        {"--screenshot " + (dir / "x.png") + " --size 0x10", "--size expects WxH"},
    };
    for (const auto& c : cases) {
        const Outcome o = RunKennelrun(c.args);
        EXPECT_EQ(o.exitCode, 2) << c.args << "\n" << o.output;
        EXPECT_NE(o.output.find(c.says), std::string::npos) << o.output;
        // Exactly one newline: a usage text or a second error line after the expected message
        // fails here.
        EXPECT_EQ(std::count(o.output.begin(), o.output.end(), '\n'), 1) << o.output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png")) << "a refused run left a file behind";
}

// Settings that name a FIFO never hold the start: a settings file that is one is refused (exit 2), a font
// that is one is passed over with one line and the picture is drawn without text. `timeout` turns a
// hang into a failure.
TEST(ScreenshotMode, AFifoNamedBySettingsIsRefusedNotWaitedOn) {
    test::TempDir dir;
    // Nobody opens the other end of this FIFO, so a plain blocking open for reading would wait for
    // ever. `timeout` would then end the run with status 124, which matches neither status
    // expected below.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const Outcome config =
        RunKennelrun("--screenshot " + (dir / "x.png") + " --config " + (dir / "fifo"), "timeout 60");
    EXPECT_EQ(config.exitCode, 2) << config.output;
    // The whole output is compared, so no further line may come with the refusal.
    EXPECT_EQ(config.output, "kennelrun: " + (dir / "fifo") + ": not a regular file (a FIFO)\n");

    test::WriteFile(dir / "settings.json", "{\"fontPath\": \"" + (dir / "fifo") + "\"}");
    const Outcome font = RunKennelrun(
        "--screenshot " + (dir / "x.png") + " --after 0.1 --size 160x90 --config " + (dir / "settings.json"),
        "timeout 60");
    if (NoGl(font)) KR_SKIP_WITHOUT_GL("no OpenGL ES context here: " + font.output);
    EXPECT_EQ(font.exitCode, 0) << font.output;
    EXPECT_TRUE(font.Has("ERROR Renderer: the font " + (dir / "fifo") +
                         ": not a regular file (a FIFO); text is not drawn"))
        << font.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "x.png"));
}

}  // namespace
}  // namespace kr
