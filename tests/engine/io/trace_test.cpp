/*
 * Pins down the text form of the trace: how numbers and strings are written, how lines get their
 * frame number, and where lines go. The first three tests cover the static formatters, which need
 * no Trace object. The rest build a Trace, set a frame, emit lines and then read them back from
 * memory, from a file or from a printed tail. Expected strings are compared exactly, so a change
 * in format shows up here.
 */
#include "platform/trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/temp_dir.h"

namespace kr {
namespace {

// A float put in value is widened to double, so Number sees only the widened value: 5.99f arrives
// as about 5.98999977 and must still print as 5.99.
struct NumberCase {
    double value;
    const char* text;
};

TEST(TraceNumber, ShortestFormThatReadsBack) {
    // A value that is exactly a float gets the shortest digits that read back as that float;
    // others get the digits a double needs. So 1.0f / 3.0f gives 0.33333334 while 1.0 / 3.0 gives
    // sixteen digits. Negative zero loses its sign, and very large or small values switch to an
    // exponent.
    const NumberCase cases[] = {
        {0.5f, "0.5"},
        {-20, "-20"},
        {5.99f, "5.99"},
        {0.1f, "0.1"},
        {0.1, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {1.0 / 3.0, "0.3333333333333333"},
        {100, "100"},
        {1, "1"},
        {0, "0"},
        {-0.0, "0"},
        {-1.25f, "-1.25"},
        {585.13f, "585.13"},
        {622.1f, "622.1"},
        {16777216.0f, "16777216"},
        {123456789.0, "123456789"},
        {3e9f, "3000000000"},
        {0.0001, "0.0001"},
        {0.0001f, "0.0001"},
        {1e15, "1000000000000000"},
        {1.5e-7, "1.5e-07"},
        {1e20, "1e+20"},
    };
    for (const auto& c : cases) EXPECT_EQ(Trace::Number(c.value), c.text) << "value " << c.value;
}

TEST(TraceNumber, FloatsReadBackExactly) {
    for (float f : {0.3f, 2.675f, 1e-3f, 9.99f, 1234.5678f, -0.07f, 7e7f}) {
        std::string text = Trace::Number(f);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
        // Plain notation is required even for 7e7f, which a short %g would print with an exponent.
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
    }
}

TEST(TraceNumber, NotANumberAndInfinity) {
    EXPECT_EQ(Trace::Number(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(Trace::Number(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(Trace::Number(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(TraceQuote, BareUnlessBlankQuoteOrEmpty) {
    // A backslash alone does not force quotes and stays single; once a blank or a quote forces
    // them, backslashes and quotes inside are escaped. A tab counts as a blank but is kept raw.
    const std::pair<const char*, const char*> cases[] = {
        {"Level", "Level"},
        {"http://127.0.0.1:8080/feed.json", "http://127.0.0.1:8080/feed.json"},
        {"back\\slash", "back\\slash"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a \\ b", "\"a \\\\ b\""},
        {"\"", "\"\\\"\""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Trace::Quote(in), out) << in;
}

TEST(TraceLines, EmitStampsTheFrame) {
    Trace trace;
    trace.Emit("scene load 0_MainMenu");
    trace.SetFrame(7);
    trace.Emit("vibrate");
    ASSERT_EQ(trace.lines().size(), 2u);
    EXPECT_EQ(trace.lines()[0].frame, 0u);
    EXPECT_EQ(trace.lines()[1].frame, 7u);
    EXPECT_EQ(trace.lines()[1].text, "vibrate");
    trace.Mark();
    // The mark is the number of lines held when Mark was called, so it points just past "vibrate".
    EXPECT_EQ(trace.markIndex(), 2u);
}

TEST(TraceLines, WriteToGetsPastAndFutureLines) {
    test::TempDir dir;
    Trace trace;
    trace.SetFrame(1);
    trace.Emit("before");
    ASSERT_TRUE(trace.WriteTo(dir / "trace.txt"));
    trace.SetFrame(2);
    trace.Emit("after");
    // Flushed per line: readable while the run goes on.
    EXPECT_EQ(test::ReadFile(dir / "trace.txt"), "[1] before\n[2] after\n");
}

// A long run keeps a bounded tail in memory while its file still gets every line.
TEST(TraceLines, KeepAtMostBoundsTheLinesInMemoryButNotTheFile) {
    test::TempDir dir;
    Trace trace;
    ASSERT_TRUE(trace.WriteTo(dir / "t.txt"));
    trace.KeepAtMost(10);
    for (int i = 0; i < 1000; ++i) trace.Emit("line " + std::to_string(i));
    EXPECT_GE(trace.lines().size(), 10u);
    // Trimming may lag behind the limit, so anything from 10 to 19 lines is accepted.
    EXPECT_LT(trace.lines().size(), 20u);
    EXPECT_EQ(trace.lines().back().text, "line 999");
    // Dropping old lines must not leave the mark beyond the end.
    EXPECT_LE(trace.markIndex(), trace.lines().size());
    const std::string file = test::ReadFile(dir / "t.txt");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 1000);
}

TEST(TraceLines, WriteToFailsOnAPathThatCannotBeOpened) {
    Trace trace;
    EXPECT_FALSE(trace.WriteTo("/nonexistent-dir/for/sure/trace.txt"));
    trace.Emit("still kept");
    EXPECT_EQ(trace.lines().size(), 1u);
}

TEST(TraceLines, PrintTailPrintsTheLastLines) {
    Trace trace;
    for (int i = 0; i < 5; ++i) {
        trace.SetFrame(static_cast<uint64_t>(i));
        trace.Emit("line " + std::to_string(i));
    }
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    trace.PrintTail(out, 2);
    // A stream that was just written must be repositioned before it is read.
    std::rewind(out);
    char buf[256] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, out);
    std::fclose(out);
    EXPECT_EQ(std::string(buf, n), "[3] line 3\n[4] line 4\n");
}

}  // namespace
}  // namespace kr
