#pragma once
// Runs the game's program as a child process for the start-up and memory benchmarks: its wall time and
// peak resident memory. The program beside the benchmark is measured; set KR_BASELINE to another
// kennelrun to measure it in the same run and print the ratio.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace kr::bench {

struct ChildRun {
    bool ok = false;    // it exited with 0
    int exitCode = -1;  // its exit status when it exited
    bool endedBySignal = false;
    int signal = 0;  // the signal that ended it, when endedBySignal
    double seconds = 0;
    double peakMegabytes = 0;
};

// A child started by Spawn: its process, the read end of its output when it was captured (-1 when its
// output was thrown away), and when it started.
struct Child {
    pid_t pid = -1;
    int output = -1;
    std::chrono::steady_clock::time_point started;
};

// Starts `argv` with stdout and stderr in a pipe (`captureOutput`) or thrown away, in this process's
// environment with `extraEnv` ("NAME=value") added; pid -1 when it could not be started.
inline Child Spawn(const std::vector<std::string>& argv, bool captureOutput,
                   const std::vector<std::string>& extraEnv = {}) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& e : extraEnv) env.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(nullptr);
    int ends[2] = {-1, -1};
    if (captureOutput && pipe(ends) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {1, 2}) {
        if (captureOutput)
            posix_spawn_file_actions_adddup2(&actions, ends[1], fd);
        else
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
    }
    if (captureOutput) posix_spawn_file_actions_addclose(&actions, ends[0]);
    Child child;
    child.started = std::chrono::steady_clock::now();
    if (posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (captureOutput) {
        close(ends[1]);
        if (child.pid < 0)
            close(ends[0]);
        else
            child.output = ends[0];
    }
    return child;
}

// Waits for a spawned child to end: its wall time, peak resident memory and whether it exited with 0.
inline ChildRun Wait(const Child& child) {
    ChildRun run;
    if (child.pid < 0) return run;
    int status = 0;
    rusage usage{};
    const bool ended = wait4(child.pid, &status, 0, &usage) == child.pid;
    if (child.output >= 0) close(child.output);
    if (!ended) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - child.started).count();
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.endedBySignal = WIFSIGNALED(status);
    if (run.endedBySignal) run.signal = WTERMSIG(status);
    return run;
}

// Runs `argv` with stdout and stderr thrown away (and `extraEnv` added to its environment).
inline ChildRun RunChild(const std::vector<std::string>& argv,
                         const std::vector<std::string>& extraEnv = {}) {
    return Wait(Spawn(argv, false, extraEnv));
}

// The kennelrun programs to measure: the one built beside this benchmark, then KR_BASELINE when set.
inline std::vector<std::string> Programs(const char* self) {
    std::vector<std::string> programs;
    std::error_code ec;
    const auto here = std::filesystem::canonical(std::filesystem::path(self), ec).parent_path();
    programs.push_back((here.parent_path() / "kennelrun").string());
    if (const char* baseline = std::getenv("KR_BASELINE"); baseline && *baseline)
        programs.push_back(baseline);
    return programs;
}

// For benchmarks that run the game in a real window: false, having said how to run `bench` under Xvfb,
// when there is no display; otherwise sound goes to SDL's disk driver (thrown away) and SDL picks the
// display's video driver.
inline bool PrepareWindowRuns(const char* bench, const char* argv0) {
    if (!std::getenv("DISPLAY")) {
        std::printf("%s needs a display: xvfb-run -a -s \"-screen 0 1280x720x24\" %s\n", bench, argv0);
        return false;
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    unsetenv("SDL_VIDEODRIVER");
    return true;
}

// A fresh data directory for one child run.
inline std::string FreshDataDir() {
    char dir[] = "/tmp/kennelrun-bench-XXXXXX";
    return mkdtemp(dir) ? dir : "/tmp";
}

}  // namespace kr::bench
