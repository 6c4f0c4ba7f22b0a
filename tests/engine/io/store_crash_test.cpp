// The store killed at random moments: a child writes progress and settings in a loop, committing each
// round in one transaction and reporting every commit, until it is killed with SIGKILL; the next child
// opens the file as it was left (its -wal replayed, no clean close in between) and reports what it found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>

#include "engine/io/store_harness.h"
#include "support/reporting_child.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

// What a child tells the parent through its pipe.
struct Report {
    enum Kind : int32_t { Opened, Committed } kind;
    int32_t counter;  // Opened: the counter found; Committed: the counter just committed
    int32_t level;    // Opened: "Level" found; -1 when the open logged an error or the values disagree
};

int32_t LevelFor(int32_t counter) { return counter / 4; }

// The values written together in one commit for `counter`; the open checks they came back together.
void WriteRound(SqliteStore& store, int32_t counter) {
    store.SetInt("Counter", counter);
    store.SetInt("Level", LevelFor(counter));
    store.SetFloat("Volume", static_cast<float>(counter % 1000) * 0.5f);
    store.SetString("PlayerName", "player " + std::to_string(counter));
    // Now and then a larger value, so the -wal fills and the store checkpoints while it may be killed.
    if (counter % 50 == 0) store.SetString("Ghost", std::string(3000 + counter % 7, 'g'));
}

bool RoundIsWhole(const SqliteStore& store, int32_t counter) {
    return store.GetInt("Level") == LevelFor(counter) &&
           store.GetFloat("Volume") == static_cast<float>(counter % 1000) * 0.5f &&
           store.GetString("PlayerName") == (counter == 0 ? "" : "player " + std::to_string(counter));
}

[[noreturn]] void WriteUntilKilled(const std::string& dir, int out) {
    test::Harness h;
    auto store = h.Open(dir);
    int32_t counter = store->GetInt("Counter");
    Report opened{Report::Opened, counter, store->GetInt("Level")};
    if (!h.Errors().empty() || !store->persistent() || !RoundIsWhole(*store, counter)) opened.level = -1;
    (void)!::write(out, &opened, sizeof opened);
    for (;;) {
        WriteRound(*store, ++counter);
        store->Commit();
        Report committed{Report::Committed, counter, LevelFor(counter)};
        (void)!::write(out, &committed, sizeof committed);
    }
}

// Three kills in four come once the child has opened the store and committed a random number of rounds
// (0 to 40; it goes on writing while the parent reads, so the kill lands anywhere in a commit or a
// checkpoint); the fourth comes at a random moment from the start, often inside the open.
TEST(StoreCrash, TwoHundredKillsLoseNoCommittedValue) {
    test::TempDir dir;
    test::Harness first;
    first.Open(dir.path());  // the file exists before the first kill
    std::mt19937 random(20261225);
    int32_t committed = 0, highestLevel = 0;
    int opens = 0;
    // Checks one report against everything reported before; false when it does not hold.
    auto take = [&](const Report& r, int kill) {
        if (r.kind == Report::Committed) {
            committed = r.counter;
            highestLevel = r.level;
            return true;
        }
        ++opens;
        EXPECT_GE(r.level, 0) << "the open after kill " << kill << " logged an error or found a torn round";
        EXPECT_GE(r.counter, committed) << "a committed round was lost before kill " << kill;
        EXPECT_GE(r.level, highestLevel) << "Level went back before kill " << kill;
        return r.level >= 0 && r.counter >= committed && r.level >= highestLevel;
    };
    for (int kill = 0; kill < 200; ++kill) {
        const test::ReportingChild child =
            test::ForkReportingChild([&](int fd) { WriteUntilKilled(dir.path(), fd); });
        ASSERT_GE(child.pid, 0);
        const pid_t pid = child.pid;
        const int reports = child.reports;
        Report r;
        if (kill % 4 != 3) {
            int rounds = static_cast<int>(random() % 41);
            while (rounds >= 0 && ::read(reports, &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
                ASSERT_TRUE(take(r, kill));
                rounds -= r.kind == Report::Committed;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 12000));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, round " << kill;
        while (::read(reports, &r, sizeof r) == static_cast<ssize_t>(sizeof r)) ASSERT_TRUE(take(r, kill));
        ::close(reports);
    }
    test::Harness last;
    auto store = last.Open(dir.path());
    EXPECT_TRUE(last.Errors().empty()) << last.Errors()[0];
    EXPECT_GE(store->GetInt("Counter"), committed);
    EXPECT_TRUE(RoundIsWhole(*store, store->GetInt("Counter")));
    EXPECT_TRUE(test::FilesStartingWith(dir.path(), "store.db.corrupt").empty());
    EXPECT_GE(opens, 150);
}

}  // namespace
}  // namespace kr
