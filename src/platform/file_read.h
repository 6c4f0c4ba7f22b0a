#pragma once
// Reading a whole file that a setting or the command line names. The name comes from outside, so it may
// be a FIFO, a device or a directory: the file is opened without blocking (a FIFO with no writer would
// otherwise hold the start in open(), where no signal ends it) and read only when it is a regular file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kr {

// The whole of `path` into `bytes`, at most `maxBytes` of it. False with `why` set to a short reason
// ("cannot read (No such file or directory)", "not a regular file (a FIFO)", "larger than 1 MiB").
inline bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string* bytes, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    auto failErrno = [&] { return fail(std::string("cannot read (") + std::strerror(errno) + ")"); };
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return failErrno();
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failErrno();
    if (!S_ISREG(st.st_mode)) {
        const char* kind = S_ISFIFO(st.st_mode)   ? "a FIFO"
                           : S_ISDIR(st.st_mode)  ? "a directory"
                           : S_ISCHR(st.st_mode)  ? "a character device"
                           : S_ISBLK(st.st_mode)  ? "a block device"
                           : S_ISSOCK(st.st_mode) ? "a socket"
                                                  : "not a file";
        return fail(std::string("not a regular file (") + kind + ")");
    }
    auto tooLarge = [&] {
        constexpr size_t kMiB = 1 << 20;
        return fail("larger than " + (maxBytes % kMiB == 0 ? std::to_string(maxBytes / kMiB) + " MiB"
                                                           : std::to_string(maxBytes) + " bytes"));
    };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failErrno();
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // The file may grow while it is read.
        if (text.size() > maxBytes) return tooLarge();
    }
    *bytes = std::move(text);
    return true;
}

}  // namespace kr
