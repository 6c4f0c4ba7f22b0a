#pragma once
// A render test that finds no OpenGL ES context (or no font) skips on a developer's machine. Under CI
// (CI=true) the machine is set up to have them, so the same is a failure: a test never silently stops
// checking what it was written for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace kr::test {

inline bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace kr::test

// Ends the test: a skip, or under CI a failure, with `why`.
#define KR_SKIP_WITHOUT_GL(why)                                           \
    do {                                                                  \
        if (::kr::test::UnderCi()) GTEST_FAIL() << "under CI: " << (why); \
        GTEST_SKIP() << (why);                                            \
    } while (0)
