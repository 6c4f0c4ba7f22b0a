#pragma once
// A file in a scratch directory of its own (removed when the target ends), rewritten with every input of
// a fuzz target that reads files.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/scratch_directory.h"

namespace kr::fuzz {

// Writes `size` bytes as the whole file (an empty input gives an empty file).
inline void WriteWhole(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// Under /dev/shm when there is one: inputs are written thousands of times a second, and the store syncs.
inline std::string ScratchRoot() { return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : ""; }

class ScratchFile {
public:
    explicit ScratchFile(const std::string& name) : path_(directory_.path() + "/" + name) {
        if (directory_.path().empty()) std::abort();
    }
    void Write(const uint8_t* data, size_t size) const { WriteWhole(path_, data, size); }
    const std::string& path() const { return path_; }

private:
    ScratchDirectory directory_{"kennelrun-fuzz", ScratchRoot()};
    std::string path_;
};

// An empty data directory for each input, under one scratch directory the target keeps for its run.
inline std::string FreshDataDirectory() {
    static const ScratchDirectory scratch("kennelrun-fuzz", ScratchRoot());
    const std::string dir = scratch.path() + "/data";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directory(dir, ec);
    return dir;
}

}  // namespace kr::fuzz
