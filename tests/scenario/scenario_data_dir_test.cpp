#include "scenario/scenario_data_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_dir.h"

namespace kr {
namespace {

namespace fs = std::filesystem;

// The scenario data directories under `root`.
int DataDirsIn(const std::string& root) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(root))
        n += e.path().filename().string().rfind("kennelrun-scenario-", 0) == 0;
    return n;
}

// Waits up to 10 s of wall time for `done`.
bool Eventually(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(ScenarioDataDir, IsRemovedAtTheEnd) {
    test::TempDir root;
    ::setenv("TMPDIR", root.path().c_str(), 1);
    {
        ScenarioDataDir dir;
        ::unsetenv("TMPDIR");
        ASSERT_FALSE(dir.path().empty());
        test::WriteFile(dir.path() + "/store.db", "x");
        EXPECT_EQ(DataDirsIn(root.path()), 1);
    }
    EXPECT_EQ(DataDirsIn(root.path()), 0);
}

// A run that dies with no chance to clean up (SIGKILL, as a crash would) leaves nothing behind either.
TEST(ScenarioDataDir, IsRemovedWhenTheRunIsKilled) {
    test::TempDir root;
    test::WriteFile(root / "long.scenario", "boot\nwait 100000\n");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("TMPDIR", root.path().c_str(), 1);
        ::execl(KR_KENNELRUN, KR_KENNELRUN, "--scenario", (root / "long.scenario").c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Once the game has its store and log in the directory, kill it.
    const bool started = Eventually([&] {
        for (const auto& e : fs::directory_iterator(root.path()))
            if (e.path().filename().string().rfind("kennelrun-scenario-", 0) == 0 &&
                fs::exists(e.path() / "store.db"))
                return true;
        return false;
    });
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(started) << "the run never made its data directory";
    EXPECT_TRUE(Eventually([&] { return DataDirsIn(root.path()) == 0; }))
        << "the data directory was left behind";
}

}  // namespace
}  // namespace kr
