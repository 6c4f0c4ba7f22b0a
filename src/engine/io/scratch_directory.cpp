/*
 * The path is stored only once mkdtemp succeeds, and the destructor removes just that.
 */
#include "engine/io/scratch_directory.h"

#include <cstdlib>
#include <filesystem>

namespace kr {

ScratchDirectory::ScratchDirectory(const std::string& prefix, const std::string& root) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string under = !root.empty() ? root : tmp && *tmp ? tmp : "/tmp";
    std::string pattern = under + "/" + prefix + "-XXXXXX";
    // mkdtemp writes the final name into pattern itself.
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ec;
    // With ec, a failed removal is ignored instead of throwing.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace kr
