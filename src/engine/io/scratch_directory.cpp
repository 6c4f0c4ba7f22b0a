#include "engine/io/scratch_directory.h"

#include <cstdlib>
#include <filesystem>

namespace kr {

ScratchDirectory::ScratchDirectory(const std::string& prefix) {
    const char* root = std::getenv("TMPDIR");
    std::string pattern = std::string(root && *root ? root : "/tmp") + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace kr
