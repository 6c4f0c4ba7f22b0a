/*
 * Creates directories and files with permissions for their owner alone; the modes given apply only
 * to what is newly created.
 */
#include "platform/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace kr {

bool CreatePrivateDirectories(const std::string& path, std::string* error) {
    // Every prefix ending before a slash, then the whole path: mkdir refuses the ones that exist.
    int failure = 0;
    // For "/a/b" this makes "/a", then "/a/b"; searching from index 1 skips the leading slash,
    // which would give an empty prefix.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) failure = errno;
        if (slash == std::string::npos) break;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    *error = std::strerror(failure ? failure : ENOTDIR);
    return false;
}

std::FILE* OpenPrivateFile(const std::string& path, const char* mode) {
    const std::string_view m(mode);
    // Any mode not starting with 'a' empties an existing file.
    const int how = m.front() == 'a' ? O_APPEND : O_TRUNC;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | how, 0600);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, mode);
    if (!file) {
        // close may overwrite errno, which callers read for the reason.
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return file;
}

// O_EXCL leaves an existing file or link untouched, and failure is silent.
void CreatePrivateFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
}

}  // namespace kr
