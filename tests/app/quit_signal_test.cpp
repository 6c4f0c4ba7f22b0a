// A quit asked from outside (Ctrl-C, SIGTERM) ends every mode of the real program within a frame or
// two, with what the store holds saved, and the exit status shells expect.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_kennelrun.h"
#include "support/temp_dir.h"

extern char** environ;

namespace kr {
namespace {

struct Ended {
    int status = -1;  // the exit status; -1 while still running at the time-out
};

// Starts the program, waits until the file `ready` stands in `dataDir` (the run has got that far), sends
// `signal` and waits up to 30 s for it to end: setting up a window and a font under the sanitizers on a busy
// machine takes a while, and each run asked for here would otherwise go on for many minutes (or eight
// levels).
Ended SignalWhenRunning(std::vector<std::string> args, const std::string& dataDir, const std::string& ready,
                        int signal) {
    args.push_back("--data-dir");
    args.push_back(dataDir);
    args.insert(args.begin(), KR_KENNELRUN);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    Ended ended;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return ended;
    for (int i = 0; i < 3000 && !std::filesystem::exists(dataDir + "/" + ready); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(pid, signal);
    for (int i = 0; i < 3000; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
            return ended;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return ended;
}

TEST(QuitSignal, EndsEveryHeadlessModeWithTheShellsStatus) {
    test::TempDir dir;
    const std::string script = dir.path() + "/long.scenario";
    std::ofstream(script) << "store Level int 5\nboot\nwait 100000\n";
    const std::string shot = dir.path() + "/shot.png";
    const struct {
        const char* mode;
        std::vector<std::string> args;
        const char* ready;  // in the data directory once the run is under way
        int signal;
        int status;
    } cases[] = {
        {"autoplay", {"--headless", "--autoplay", "--levels", "1-8"}, "store.db", SIGINT, 130},
        {"autoplay", {"--headless", "--autoplay", "--levels", "1-8"}, "store.db", SIGTERM, 143},
        // The consent answer is written after boot, so the script's store line has run by then.
        {"scenario", {"--scenario", script}, "consent_status", SIGINT, 130},
        {"screenshot", {"--screenshot", shot, "--after", "100000"}, "store.db", SIGTERM, 143},
        {"screenshot", {"--screenshot", shot, "--after", "100000"}, "store.db", SIGINT, 130},
    };
    int run = 0;
    for (const auto& c : cases) {
        const std::string data = c.mode == std::string("scenario")
                                     ? dir.path() + "/data"
                                     : dir.path() + "/run" + std::to_string(++run);
        const Ended ended = SignalWhenRunning(c.args, data, c.ready, c.signal);
        EXPECT_EQ(ended.status, c.status) << c.mode << " after signal " << c.signal;
    }
    // What the interrupted scenario wrote is in the store.
    std::ofstream(dir.path() + "/check.scenario") << "expect store Level 5\n";
    const test::Outcome check =
        test::RunKennelrun("--scenario " + dir.path() + "/check.scenario --data-dir " + dir.path() + "/data");
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

}  // namespace
}  // namespace kr
