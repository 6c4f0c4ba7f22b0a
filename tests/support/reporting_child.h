#pragma once
// A child process for crash tests: it runs `work` with the write end of a pipe and never returns (the
// test kills it); the parent reads what it reported from `reports` after the kill.
#include <sys/types.h>
#include <unistd.h>

#include <functional>

namespace kr::test {

struct ReportingChild {
    pid_t pid = -1;    // -1 when the pipe or the fork failed
    int reports = -1;  // the read end of the child's reports; the caller closes it
};

inline ReportingChild ForkReportingChild(const std::function<void(int reportFd)>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        work(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

}  // namespace kr::test
