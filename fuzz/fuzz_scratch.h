#pragma once
// A file in a scratch directory of its own, rewritten with every input of a fuzz target that reads files.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kr::fuzz {

// A fresh directory (under /dev/shm when there is one: inputs are written thousands of times a second),
// removed when the target ends.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/kennelrun-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes `size` bytes as the whole file (an empty input gives an empty file).
inline void WriteWhole(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

class ScratchFile {
public:
    explicit ScratchFile(const std::string& name) : path_(directory_ / name) {}
    void Write(const uint8_t* data, size_t size) const { WriteWhole(path_, data, size); }
    const std::string& path() const { return path_; }

private:
    ScratchDirectory directory_;
    std::string path_;
};

}  // namespace kr::fuzz
