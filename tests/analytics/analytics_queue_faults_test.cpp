// The analytics queue against files it did not leave as it expects: another queue's -wal beside it, a
// disk that fills up. Nothing queued is lost, and no identity is ever given to two events.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/trace.h"
#include "sdk/analytics_queue.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

namespace fs = std::filesystem;

nlohmann::json Event(const std::string& name) { return {{"kind", "custom"}, {"name", name}}; }

// A child queues `names` in `path` and is killed before it closes: its -wal stays beside the file.
bool QueueThenDie(const std::string& path, const std::vector<std::string>& names) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        Trace trace;
        Log log(trace);
        AnalyticsQueue queue(path, log);
        queue.Load();
        for (const auto& name : names) queue.Append(Event(name));
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && fs::exists(path + "-wal");
}

struct Opened {
    Trace trace;
    Log log{trace};
    AnalyticsQueue queue;
    explicit Opened(const std::string& path) : queue(path, log) { queue.Load(); }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& l : trace.lines())
            if (l.text.rfind("log error ", 0) == 0) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const auto& e : queue.Front(100)) out.push_back(nlohmann::json::parse(e.json)["name"]);
        return out;
    }
    std::vector<std::string> Ids() {
        std::vector<std::string> out;
        for (const auto& e : queue.Front(100)) out.push_back(nlohmann::json::parse(e.json)["id"]);
        return out;
    }
};

std::string IntegrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK)
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) += values[0] ? values[0] : "";
                return 0;
            },
            &result, nullptr);
    sqlite3_close(db);
    return result;
}

TEST(AnalyticsQueueFaults, AKilledQueueIsReadBackWithItsOwnWal) {
    test::TempDir dir;
    const std::string path = dir / "analytics.db";
    // A new file, then one that already holds events: both leave a -wal that reads as their own.
    ASSERT_TRUE(QueueThenDie(path, {"A", "B"}));
    ASSERT_TRUE(QueueThenDie(path, {"C"}));
    Opened opened(path);
    EXPECT_EQ(opened.Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(opened.Errors().empty()) << opened.Errors()[0];
}

TEST(AnalyticsQueueFaults, AnotherQueuesWalIsMovedAsideAndTheQueueKeepsItsOwnEvents) {
    test::TempDir other, dir;
    const std::string path = dir / "analytics.db";
    ASSERT_TRUE(QueueThenDie(other / "analytics.db", {"Foreign1", "Foreign2", "Foreign3"}));
    { Opened(path).queue.Append(Event("Mine")); }
    const std::string foreign = test::ReadFile(other / "analytics.db-wal");
    test::WriteFile(path + "-wal", foreign);
    {
        Opened opened(path);
        EXPECT_EQ(opened.Names(), std::vector<std::string>{"Mine"});
        const auto errors = opened.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("analytics.db-wal does not belong to " + path), std::string::npos)
            << errors[0];
        opened.queue.Append(Event("After"));
    }
    EXPECT_EQ(IntegrityOf(path), "ok");
    std::vector<std::string> aside;
    for (const auto& e : fs::directory_iterator(dir.path())) aside.push_back(e.path().filename().string());
    std::erase_if(aside, [](const std::string& n) { return n.rfind("analytics.db.corrupt-", 0) != 0; });
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].substr(aside[0].size() - 4), "-wal");
    EXPECT_EQ(test::ReadFile(dir / aside[0]), foreign) << "kept as it was found";
    Opened again(path);
    EXPECT_EQ(again.Names(), (std::vector<std::string>{"Mine", "After"}));
    EXPECT_TRUE(again.Errors().empty());
}

// analytics.db on a disk that fills up during a run: the run goes on in memory (and would deliver from
// there); the next runs number their events as the file says. Every identity names one event only.
TEST(AnalyticsQueueFaults, EventsQueuedInMemoryOnAFullDiskNeverShareAnIdentity) {
    test::TempDir dir;
    const int status = test::RunOnSmallDisk(dir.path(), 1 << 20, [&]() -> int {
        const std::string path = dir / "analytics.db";
        std::map<std::string, std::string> eventOf;  // identity -> event name
        bool shared = false;
        auto collect = [&](Opened& run, const char* which) {
            const auto ids = run.Ids();
            const auto names = run.Names();
            for (size_t i = 0; i < ids.size(); ++i) {
                std::fprintf(stderr, "%s: %s %s\n", which, ids[i].c_str(), names[i].c_str());
                auto [at, added] = eventOf.emplace(ids[i], names[i]);
                if (!added && at->second != names[i]) shared = true;
            }
        };
        {
            Opened filling(path);
            for (const char* name : {"A", "B"}) filling.queue.Append(Event(name));
            const auto onDisk = filling.Ids();
            if (!test::FillUp(dir.path())) return 2;
            for (const char* name : {"C", "D"}) filling.queue.Append(Event(name));
            if (filling.Names() != std::vector<std::string>{"A", "B", "C", "D"}) return 3;
            // The events the file holds keep their identities.
            if (filling.Ids()[0] != onDisk[0] || filling.Ids()[1] != onDisk[1]) return 4;
            const auto errors = filling.Errors();
            if (errors.size() != 1 ||
                errors[0].find("events are kept in memory for this run") == std::string::npos)
                return 5;
            collect(filling, "the run that filled the disk");
        }
        {
            Opened stillFull(path);
            stillFull.queue.Append(Event("G"));
            collect(stillFull, "a run on the full disk");
        }
        fs::remove(dir / "filler");
        Opened later(path);
        for (const char* name : {"E", "F"}) later.queue.Append(Event(name));
        if (!later.Errors().empty()) return 6;
        collect(later, "the next run");
        return shared ? 7 : eventOf.size() == 7 ? 0 : 8;  // A B C D G E F
    });
    if (status == test::kNoFullDisk) GTEST_SKIP() << "needs root or user namespaces to mount a small tmpfs";
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace kr
