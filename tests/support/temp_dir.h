#pragma once
// A fresh directory under the system temp directory for one test, removed with everything in it after.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/io/scratch_directory.h"

namespace kr::test {

class TempDir {
public:
    const std::string& path() const { return directory_.path(); }
    std::string operator/(const std::string& name) const { return path() + "/" + name; }

private:
    ScratchDirectory directory_{"kr-test"};
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kr::test
