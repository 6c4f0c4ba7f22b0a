#pragma once
// Runs the real kennelrun program (its path comes from the build) and captures what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace kr::test {

struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
    bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// `env` goes before the program: variables for its environment.
inline Outcome RunKennelrun(const std::string& args, const std::string& env = "") {
    Outcome o;
    const std::string command = env + " " + std::string(KR_KENNELRUN) + " " + args + " 2>&1";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return o;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) o.output.append(buf, n);
    const int status = pclose(p);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

}  // namespace kr::test
