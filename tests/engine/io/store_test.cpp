/*
 * Checks SqliteStore against real files: a typical test opens a store in a fresh temporary
 * directory, writes through it, closes it and opens the directory again to see what the disk kept.
 * A Harness gathers the error lines, so a test can demand none or exactly one. Closing before
 * reopening matters, because a second store on a file still in use runs in memory only; inner
 * scopes, reset() and temporaries end the first one in time. Forked children take the cases that
 * need a killed process or a lowered file-size limit, and raw SQLite calls prepare or inspect the
 * file itself.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "engine/io/sqlite_store.h"
#include "engine/io/store_harness.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

namespace fs = std::filesystem;
using test::FilesStartingWith;
using test::Harness;
using test::RunInChild;

TEST(Store, AKeyNeverWrittenReadsZero) {
    test::TempDir dir;
    Harness h;
    auto store = h.Open(dir.path());
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("Level"), 0);
    EXPECT_EQ(store->GetFloat("Level"), 0.0f);
    EXPECT_EQ(store->GetString("Level"), "");
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_TRUE(h.Errors().empty());
}

TEST(Store, TypedValuesSurviveAReopen) {
    test::TempDir dir;
    Harness h;
    // Quotes, a semicolon and a comment mark in a key would break or change an SQL statement built
    // by pasting text; the key has to come back as plain data.
    const std::string odd = "it's a \"key\"; DROP TABLE kv; --";
    {
        auto store = h.Open(dir.path());
        store->SetInt("Level", 7);
        store->SetInt("Negative", -123456);
        store->SetFloat("BestTime", 5.99f);
        store->SetString("Name", "Rex the dog");
        store->SetString(odd, "ok\nnext line");
        // An empty string is a stored value, not an absent one. GetString gives "" for both, so
        // only HasKey tells them apart after the reopen.
        store->SetString("Empty", "");
        store->Commit();
        EXPECT_EQ(store->pendingCount(), 0u);
    }
    auto store = h.Open(dir.path());
    EXPECT_EQ(store->GetInt("Level"), 7);
    EXPECT_EQ(store->GetInt("Negative"), -123456);
    // Compared exactly, with no tolerance: the trip through the file may not change a float at
    // all.
    EXPECT_EQ(store->GetFloat("BestTime"), 5.99f);
    EXPECT_EQ(store->GetString("Name"), "Rex the dog");
    EXPECT_EQ(store->GetString(odd), "ok\nnext line");
    EXPECT_TRUE(store->HasKey("Empty"));
    EXPECT_EQ(store->GetString("Empty"), "");
    EXPECT_TRUE(h.Errors().empty());
}

TEST(Store, AKeyReadWithAnotherTypeReadsZero) {
    test::TempDir dir;
    Harness h;
    auto store = h.Open(dir.path());
    store->SetFloat("f", 2.5f);
    // Text that looks like a number is still text: GetInt gives 0 here, not 12. HasKey ignores the
    // type and stays true.
    store->SetString("s", "12");
    store->SetInt("i", 3);
    EXPECT_EQ(store->GetInt("f"), 0);
    EXPECT_EQ(store->GetInt("s"), 0);
    EXPECT_EQ(store->GetFloat("i"), 0.0f);
    EXPECT_EQ(store->GetString("i"), "");
    EXPECT_TRUE(store->HasKey("f"));
    EXPECT_TRUE(store->HasKey("s"));
    // Writing another type replaces the value.
    store->SetString("i", "three");
    EXPECT_EQ(store->GetInt("i"), 0);
    EXPECT_EQ(store->GetString("i"), "three");
}

TEST(Store, DeleteRemovesTheKeyInMemoryAndOnDisk) {
    test::TempDir dir;
    Harness h;
    {
        auto store = h.Open(dir.path());
        store->SetInt("Coins", 40);
        store->SetInt("Keep", 1);
        // This commit puts Coins in the file, so the later delete has to remove a stored row and
        // not merely cancel a waiting write.
        store->Commit();
        store->DeleteKey("Coins");
        // The delete shows in reads at once, before the second commit carries it to disk.
        EXPECT_FALSE(store->HasKey("Coins"));
        EXPECT_EQ(store->GetInt("Coins"), 0);
        store->Commit();
    }
    auto store = h.Open(dir.path());
    EXPECT_FALSE(store->HasKey("Coins"));
    EXPECT_EQ(store->GetInt("Keep"), 1);
}

TEST(Store, WritesBeforeAndAfterADeleteInOneCommitKeepTheLast) {
    test::TempDir dir;
    Harness h;
    {
        auto store = h.Open(dir.path());
        // Three orders within one commit: a is set then deleted and ends absent, b is set to 1
        // then 2 and ends as 2, c is deleted before it ever existed and then set, so it ends as 9.
        // Applying deletes and sets as separate groups could get a or c wrong.
        store->SetInt("a", 1);
        store->DeleteKey("a");
        store->SetInt("b", 1);
        store->SetInt("b", 2);
        store->DeleteKey("c");
        store->SetInt("c", 9);
        store->Commit();
    }
    auto store = h.Open(dir.path());
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("b"), 2);
    EXPECT_EQ(store->GetInt("c"), 9);
}

TEST(Store, TheDestructorCommits) {
    test::TempDir dir;
    Harness h;
    // The temporary store dies at the end of this statement, so its destructor both saves the
    // value and frees the file before the next line opens it. No Commit is called.
    h.Open(dir.path())->SetInt("Unlocked", 4);
    EXPECT_EQ(h.Open(dir.path())->GetInt("Unlocked"), 4);
}

TEST(Store, WritesAreTraced) {
    test::TempDir dir;
    Harness h;
    auto store = h.Open(dir.path());
    // Set after Open, yet the loop below expects frame 12 on every line and the list has no other
    // entries, so opening a healthy store must add nothing to the trace.
    h.trace.SetFrame(12);
    store->SetInt("Level", 3);
    // A key or a value with a space in it is traced in quotes and a single word is bare, which
    // keeps the fields of a line apart. Floats are written short: 5.99 and -20, with no trailing
    // digits.
    store->SetFloat("best time", 5.99f);
    store->SetFloat("Volume", -20);
    store->SetString("Name", "Rex the dog");
    store->SetString("Plain", "word");
    store->DeleteKey("Level");
    std::vector<std::string> texts;
    for (const auto& l : h.trace.lines()) {
        EXPECT_EQ(l.frame, 12u);
        texts.push_back(l.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "store set Level 3",
                         "store set \"best time\" 5.99",
                         "store set Volume -20",
                         "store set Name \"Rex the dog\"",
                         "store set Plain word",
                         "store delete Level",
                     }));
}

// A child process writes and commits, then dies without running any destructor; every committed value is
// there for the next process, and nothing that was not committed.
void CheckSurvivesAbruptEnd(bool kill) {
    test::TempDir dir;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Trace trace;
        Log log(trace);
        auto store = SqliteStore::Open(dir.path(), log, trace);
        // Each pass overwrites the same key in a commit of its own, so the last committed value is
        // 49. An older number after the restart would mean that a finished commit was lost.
        for (int i = 0; i < 50; ++i) {
            store->SetInt("count", i);
            store->Commit();
        }
        store->SetFloat("time", 61.25f);
        store->SetString("name", "Police Van");
        // Committed first and deleted in a later commit, so its absence afterwards proves that the
        // deletion itself reached the disk.
        store->SetInt("doomed", 1);
        store->Commit();
        store->DeleteKey("doomed");
        store->Commit();
        // Left waiting on purpose. The destructor would commit it, and both ways of ending below
        // skip destructors.
        store->SetInt("uncommitted", 1);
        // SIGKILL cannot be caught or ignored, so the _exit below is reached only when kill is
        // false.
        if (kill) std::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (kill) {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
    } else {
        ASSERT_TRUE(WIFEXITED(status));
    }

    Harness h;
    // Opened only after waitpid, when the child and its file locks are gone; the store must
    // therefore be persistent again.
    auto store = h.Open(dir.path());
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("count"), 49);
    EXPECT_EQ(store->GetFloat("time"), 61.25f);
    EXPECT_EQ(store->GetString("name"), "Police Van");
    EXPECT_FALSE(store->HasKey("doomed"));
    EXPECT_FALSE(store->HasKey("uncommitted"));
    EXPECT_TRUE(h.Errors().empty());
}

TEST(Store, CommittedWritesSurviveAKilledProcess) { CheckSurvivesAbruptEnd(true); }

TEST(Store, CommittedWritesSurviveAnExitWithoutDestructors) { CheckSurvivesAbruptEnd(false); }

TEST(Store, ACorruptFileIsMovedAsideAndAFreshStoreBegins) {
    test::TempDir dir;
    std::string garbage;
    // A fixed pattern that begins 0, 138, 25 (7919 % 251 is 138, and twice that less 251 is 25),
    // so the file lacks SQLite's header text and is the same on every run.
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919) % 251);
    test::WriteFile(dir / "store.db", garbage);
    // The companion has to move with its database: left behind, it would lie beside the fresh
    // store.db that it does not belong to.
    test::WriteFile(dir / "store.db-wal", "not a wal either");

    Harness h;
    {
        auto store = h.Open(dir.path());
        EXPECT_TRUE(store->persistent());
        EXPECT_FALSE(store->HasKey("anything"));
        store->SetInt("Level", 2);
        store->Commit();
    }
    auto errors = h.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Store: store.db was unreadable ("), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("moved aside to store.db.corrupt-"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("starting with an empty store"), std::string::npos) << errors[0];

    // The bad file is kept, byte for byte, with its companion (and the -shm index SQLite made for it).
    auto aside = FilesStartingWith(dir.path(), "store.db.corrupt-");
    ASSERT_GE(aside.size(), 2u);
    // The list is sorted and the bare name is a prefix of its companions' names, so the database
    // itself comes first.
    const std::string& kept = aside[0];
    EXPECT_EQ(test::ReadFile(dir / kept), garbage);
    EXPECT_EQ(test::ReadFile(dir / (kept + "-wal")), "not a wal either");
    for (const auto& name : aside)
        EXPECT_TRUE(name == kept || name == kept + "-wal" || name == kept + "-shm") << name;
    EXPECT_NE(errors[0].find(kept + ";"), std::string::npos);

    // The fresh store works and opens cleanly the next time.
    Harness again;
    // Uses a new harness because the first still holds the line about the corrupt file.
    auto store = again.Open(dir.path());
    EXPECT_EQ(store->GetInt("Level"), 2);
    EXPECT_TRUE(again.Errors().empty());
}

TEST(Store, ATwiceCorruptFileKeepsBothCopies) {
    test::TempDir dir;
    for (const char* bytes : {"first garbage ........................................................",
                              "second garbage ......................................................."}) {
        test::WriteFile(dir / "store.db", bytes);
        Harness h;
        h.Open(dir.path());
        EXPECT_EQ(h.Errors().size(), 1u);
        // Clears away the fresh store so that the next round starts from its garbage alone.
        // fs::remove merely returns false for a missing file, so it does not matter whether
        // closing already removed the companions.
        fs::remove(dir / "store.db-wal");
        fs::remove(dir / "store.db-shm");
        fs::remove(dir / "store.db");
    }
    // Two rounds in quick succession need two different names, or the second copy would replace
    // the first. Companions would match the prefix too, so exactly 2 also means that none were
    // moved here.
    EXPECT_EQ(FilesStartingWith(dir.path(), "store.db.corrupt-").size(), 2u);
}

TEST(Store, ATableOfTheWrongShapeIsMovedAside) {
    test::TempDir dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "store.db").c_str(), &db), SQLITE_OK);
    // A sound SQLite file whose kv table has other columns than key, type and value. Opening it
    // succeeds, so only a look at the table can tell that it is unusable.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv(name, number); INSERT INTO kv VALUES('Level', 3);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    Harness h;
    auto store = h.Open(dir.path());
    auto errors = h.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("wrong shape"), std::string::npos) << errors[0];
    // Moved aside as it was found: still the old table, in its old journal mode.
    auto aside = FilesStartingWith(dir.path(), "store.db.corrupt-");
    // One file and no -wal or -shm, as fits a database that was not switched to WAL before it was
    // judged.
    ASSERT_EQ(aside.size(), 1u);
    ASSERT_EQ(sqlite3_open((dir / aside[0]).c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT number FROM kv WHERE name = 'Level'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 3);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_FALSE(store->HasKey("Level"));
    store->SetInt("Level", 1);
    EXPECT_EQ(store->GetInt("Level"), 1);
}

TEST(Store, AnUnwritableDataDirectoryKeepsWorkingInMemory) {
    test::TempDir dir;
    // A regular file stands where a parent directory is needed, so creating the path fails even
    // for root, whom permission bits would not stop.
    test::WriteFile(dir / "regular-file", "x");
    Harness h;
    auto store = h.Open(dir / "regular-file/data");
    EXPECT_FALSE(store->persistent());
    store->SetInt("Level", 5);
    store->SetString("Name", "Rex");
    store->Commit();
    store->Commit();
    EXPECT_EQ(store->GetInt("Level"), 5);
    EXPECT_EQ(store->GetString("Name"), "Rex");
    auto errors = h.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Store: cannot write " + (dir / "regular-file/data/store.db")),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("progress is kept in memory only"), std::string::npos);
    // Writes are still traced.
    EXPECT_EQ(h.trace.lines().back().text, "store set Name Rex");
}

TEST(Store, ADataDirectoryIsCreatedWhenMissing) {
    test::TempDir dir;
    Harness h;
    auto store = h.Open(dir / "a/b/c");
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(fs::exists(dir / "a/b/c/store.db"));
}

TEST(Store, AFailedCommitIsLoggedOnceKeptAndRetried) {
    test::TempDir dir;
    const std::string big(200 * 1024, 'x');
    // The child meets a file-size limit, as a full disk would stop it; the parent is left alone.
    int status = RunInChild([&] {
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        Harness h;
        auto store = h.Open(dir.path());
        CHILD_CHECK(store->persistent());
        store->SetInt("Level", 2);
        store->Commit();
        CHILD_CHECK(store->pendingCount() == 0);

        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        rlimit tight = limit;
        // Only the soft limit drops, to 65536 bytes against a value of 204800. The hard limit
        // stays, so the old soft limit can be restored without special rights.
        tight.rlim_cur = 64 * 1024;
        CHILD_CHECK(::setrlimit(RLIMIT_FSIZE, &tight) == 0);
        store->SetString("Big", big);
        store->SetInt("Level", 3);
        store->Commit();
        store->Commit();
        CHILD_CHECK(h.Errors().size() == 1);
        CHILD_CHECK(h.Errors()[0].find("Store: cannot save to " + (dir / "store.db")) != std::string::npos);
        // Big and the new Level are both still waiting; Level 2 was committed before the limit and
        // no longer counts. Reads go on giving the new values meanwhile.
        CHILD_CHECK(store->pendingCount() == 2);
        CHILD_CHECK(store->GetString("Big") == big);
        CHILD_CHECK(store->GetInt("Level") == 3);

        CHILD_CHECK(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
        // The same waiting writes go out without being set again.
        store->Commit();
        CHILD_CHECK(store->pendingCount() == 0);
        CHILD_CHECK(h.Errors().size() == 1);
    });
    ASSERT_EQ(status, 0) << "a check failed in the child at a line ending in (mod 256) " << status;
    Harness h;
    auto store = h.Open(dir.path());
    EXPECT_EQ(store->GetInt("Level"), 3);
    EXPECT_EQ(store->GetString("Big"), big);
    EXPECT_TRUE(h.Errors().empty());
}

TEST(Store, ASecondStoreOnTheSameFileRunsInMemory) {
    test::TempDir dir;
    Harness first;
    auto store = first.Open(dir.path());
    store->SetInt("Level", 3);
    store->Commit();

    Harness second;
    auto other = second.Open(dir.path());
    EXPECT_FALSE(other->persistent());
    auto errors = second.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Store: cannot write " + (dir / "store.db") + " (database is locked)"),
              std::string::npos)
        << errors[0];
    // Its writes stay its own; the first store's file is untouched.
    other->SetInt("Level", 99);
    other.reset();
    // The first store must close before the reopen below, which would otherwise run in memory and
    // read 0 whatever the file holds.
    store.reset();
    EXPECT_EQ(first.Open(dir.path())->GetInt("Level"), 3);
}

// Returns the first column of the first row as text. "(error)" remains when the statement fails or
// gives no row, so the caller's comparison fails with a readable value. The text is copied before
// finalize, which frees SQLite's buffer.
std::string QueryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string out = "(error)";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return out;
}

TEST(Store, TheFileIsAWalDatabaseWithTheKvTable) {
    test::TempDir dir;
    Harness h;
    h.Open(dir.path())->SetInt("x", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "store.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(QueryText(db, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(QueryText(db, "PRAGMA page_size"), "1024");
    // Reads "1 1" as type code 1, an int, followed by the value 1.
    EXPECT_EQ(QueryText(db, "SELECT type || ' ' || value FROM kv WHERE key = 'x'"), "1 1");
    sqlite3_close(db);
}

TEST(Store, AnOlderTableWithARowidIsKept) {
    test::TempDir dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "store.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(
            db,
            "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
            "INSERT INTO kv VALUES('Level', 1, 4), ('Time', 2, 1.5), ('Name', 3, 'Rex'), ('Odd', 9, 0);",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    Harness h;
    auto store = h.Open(dir.path());
    EXPECT_TRUE(h.Errors().empty());
    EXPECT_EQ(store->GetInt("Level"), 4);
    EXPECT_EQ(store->GetFloat("Time"), 1.5f);
    EXPECT_EQ(store->GetString("Name"), "Rex");
    EXPECT_FALSE(store->HasKey("Odd"));  // a type this version does not know reads as absent
    // Writing must work on the older table too, not only reading.
    store->SetInt("Level", 5);
    store.reset();
    EXPECT_EQ(h.Open(dir.path())->GetInt("Level"), 5);
}

TEST(Store, CurrentIsWhatWasInstalled) {
    Harness h;
    auto store = SqliteStore::InMemory(h.log, h.trace);
    Store* before = Store::Current();
    Store::SetCurrent(store.get());
    EXPECT_EQ(Store::Current(), store.get());
    Store::SetCurrent(nullptr);
    EXPECT_EQ(Store::Current(), nullptr);
    // The current store is shared by the whole process and SetCurrent is given a plain pointer, so
    // the earlier one is put back before this test's store is destroyed.
    Store::SetCurrent(before);
    EXPECT_TRUE(h.Errors().empty());
}

}  // namespace
}  // namespace kr
