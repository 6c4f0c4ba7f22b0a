#pragma once
// A fresh empty directory named PREFIX-XXXXXX under `root` (by default $TMPDIR, else /tmp), removed with
// everything in it when the object goes. The path is empty when none could be made.
#include <string>

namespace kr {

class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& prefix, const std::string& root = "");
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace kr
