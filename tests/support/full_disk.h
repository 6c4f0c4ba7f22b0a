#pragma once
// A folder on a small file system of its own that is then filled to the last byte: a real full disk for
// the code under test. A child process gets a mount namespace of its own (as root, or through a user
// namespace where the kernel allows one), mounts a tmpfs over the folder and runs the test's body there;
// nothing is mounted outside that child. Where neither works the test is skipped, saying why.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kr::test {

// The exit status of a child that could not make the file system.
constexpr int kNoFullDisk = 77;

namespace detail {

inline bool WriteTo(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Enters a mount namespace where this process may mount: directly as root, else as root of a new user
// namespace mapped onto the caller's ids.
inline bool EnterMountNamespace() {
    if (::geteuid() == 0) return ::unshare(CLONE_NEWNS) == 0;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    WriteTo("/proc/self/setgroups", "deny");
    return WriteTo("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           WriteTo("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

}  // namespace detail

// Writes a filler file in `dir` until the file system refuses more. True when it ended full (ENOSPC).
inline bool FillUp(const std::string& dir) {
    const int fd = ::open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 'x');
    int err = 0;
    for (;;) {
        if (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) continue;
        // The last blocks may go in part: write byte by byte until none goes.
        if (::write(fd, block.data(), 1) == 1) continue;
        err = errno;
        break;
    }
    ::close(fd);
    return err == ENOSPC;
}

// Runs `body` in a child with a tmpfs of `bytes` mounted over `dir` (an existing folder); `body` fills it
// (FillUp) when it is ready. Returns the child's exit status: 0 when the body's checks held,
// kNoFullDisk when no file system could be mounted, -1 when the child died.
inline int RunOnSmallDisk(const std::string& dir, size_t bytes, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (!detail::EnterMountNamespace() ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    ("size=" + std::to_string(bytes)).c_str()) != 0)
            ::_exit(kNoFullDisk);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace kr::test
