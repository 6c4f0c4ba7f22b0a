#pragma once
// How a run mode turns down what it was asked to do: one line on stderr, and exit status 2, as a bad
// option on the command line gets.
#include <cstdio>
#include <string>

namespace kr {

inline int Refuse(const std::string& why) {
    std::fprintf(stderr, "kennelrun: %s\n", why.c_str());
    return 2;
}

}  // namespace kr
