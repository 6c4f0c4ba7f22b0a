#include "scenario/scenario_data_dir.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace kr {

namespace {

void RemoveTree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace

ScenarioDataDir::ScenarioDataDir() {
    if (path().empty()) {
        std::fprintf(stderr, "kennelrun: cannot make a temporary data directory (%s)\n",
                     std::strerror(errno));
        return;
    }
    StartSweeper();
}

// The sweeper blocks reading a pipe whose write end only this process holds (close-on-exec, so no program
// it starts keeps it): the read ends when this process ends, however it ends, and the sweeper removes the
// directory. It lets go of the terminal and of every other descriptor, so nothing waits on it.
void ScenarioDataDir::StartSweeper() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (pid == 0) {
        ::setsid();  // a kill of the run's process group leaves the sweeper to do its work
        const int quiet = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) ::dup2(quiet, fd);
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != fds[0]) ::close(fd);
        char byte;
        ssize_t got;
        do got = ::read(fds[0], &byte, 1);
        while (got > 0 || (got < 0 && errno == EINTR));
        RemoveTree(path());
        ::_exit(0);
    }
    ::close(fds[0]);
    lifeline_ = fds[1];
    sweeper_ = pid;
}

ScenarioDataDir::~ScenarioDataDir() {
    // The directory itself goes with directory_, after the sweeper has been let go.
    if (lifeline_ >= 0) ::close(lifeline_);
    if (sweeper_ > 0) ::waitpid(sweeper_, nullptr, 0);
}

}  // namespace kr
