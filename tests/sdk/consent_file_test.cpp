/*
 * Writes consent three times to a path that cannot be created and checks that each write reports
 * failure while the trace and the terminal receive one error line each.
 */
#include "sdk/consent_file.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/trace.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

TEST(ConsentFile, AFileThatCannotBeWrittenIsLoggedOnce) {
    test::TempDir dir;
    // An ordinary file named plain stands where the path needs a directory, so each write below it
    // fails.
    test::WriteFile(dir / "plain", "x");
    Trace trace;
    Log log(trace);
    ConsentFile file(dir / "plain/consent_status", log);
    ::testing::internal::CaptureStderr();
    // An answer, then a change, then another: every one writes the file again.
    EXPECT_FALSE(file.Write({ConsentStatus::Obtained, true}));
    EXPECT_FALSE(file.Write({ConsentStatus::Obtained, false}));
    EXPECT_FALSE(file.Write({ConsentStatus::Required, false}));
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    int errors = 0;
    // rfind with position 0 tests for a prefix.
    for (auto& l : trace.lines()) errors += l.text.rfind("log error Consent module: cannot write", 0) == 0;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(std::count(terminal.begin(), terminal.end(), '\n'), 1) << terminal;
}

}  // namespace
}  // namespace kr
