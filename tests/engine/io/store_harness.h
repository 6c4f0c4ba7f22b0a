#pragma once
// What the store's tests share: a log and trace that count the store's error lines, and a way to run
// checks in a child process (one that is killed, or that gives up its rights).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/sqlite_store.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace kr::test {

// A trace and log for one store; counts the error lines the store wrote.
struct Harness {
    Trace trace;
    Log log{trace};

    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& l : trace.lines())
            if (l.text.rfind("log error ", 0) == 0) out.push_back(l.text);
        return out;
    }
    std::unique_ptr<SqliteStore> Open(const std::string& dir) { return SqliteStore::Open(dir, log, trace); }
};

inline std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Runs `body` in a child process; returns its exit status (0: every CHILD_CHECK held), or -1 when it died.
inline int RunInChild(const std::function<void()>& body) {
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
// A child process opens the store in `dir`, runs `writes` on it and is killed (SIGKILL) before any
// destructor runs, as a phone ends an app: its -wal stays beside the file. True when it died so.
inline bool WriteThenDie(const std::string& dir, const std::function<void(SqliteStore&)>& writes) {
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        Trace trace;
        Log log(trace);
        auto store = SqliteStore::Open(dir, log, trace);
        writes(*store);
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// In a child: a failed check exits with (the low byte of) its line number.
#define CHILD_CHECK(cond) \
    if (!(cond)) ::_exit(__LINE__ % 256 ? __LINE__ % 256 : 1)

}  // namespace kr::test
