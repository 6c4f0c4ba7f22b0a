#pragma once
// Runs the game's program as a child process for the start-up and memory benchmarks: its wall time and
// peak resident memory. The program beside the benchmark is measured; set KR_BASELINE to another
// kennelrun to measure it in the same run and print the ratio.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace kr::bench {

struct ChildRun {
    bool ok = false;
    double seconds = 0;
    double peakMegabytes = 0;
};

// Runs `argv` with stdout and stderr thrown away.
inline ChildRun RunChild(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The kennelrun programs to measure: the one built beside this benchmark, then KR_BASELINE when set.
inline std::vector<std::string> Programs(const char* self) {
    std::vector<std::string> programs;
    std::error_code ec;
    const auto here = std::filesystem::canonical(std::filesystem::path(self), ec).parent_path();
    programs.push_back((here.parent_path() / "kennelrun").string());
    if (const char* baseline = std::getenv("KR_BASELINE"); baseline && *baseline) programs.push_back(baseline);
    return programs;
}

// A fresh data directory for one child run.
inline std::string FreshDataDir() {
    char dir[] = "/tmp/kennelrun-bench-XXXXXX";
    return mkdtemp(dir) ? dir : "/tmp";
}

}  // namespace kr::bench
