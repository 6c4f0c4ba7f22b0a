// The store against files it did not write as it expects: read-only files, a -wal that is not its own,
// messages that would break a log line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/io/store_harness.h"
#include "platform/wal_owner.h"
#include "support/full_disk.h"
#include "support/run_kennelrun.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

namespace fs = std::filesystem;
using test::FilesStartingWith;
using test::Harness;
using test::ReadFile;

// A store holding Level 5 and Name "Rex", the name only in the -wal the killed writer left.
void MakeKilledStore(const std::string& dir) {
    ASSERT_TRUE(test::WriteThenDie(dir, [](SqliteStore& store) {
        store.SetInt("Level", 5);
        store.Commit();
        store.SetString("Name", "Rex");
        store.Commit();
    }));
    ASSERT_TRUE(fs::exists(dir + "/store.db-wal"));
}

// Sets or clears the immutable flag (root only; false where the file system or the rights refuse it).
bool SetImmutable(const std::string& path, bool on) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// What a store opened on files it cannot write must show; empty when all holds. Runs in a child as well.
std::string CheckReadButNotWritten(const std::string& dir, bool fullDisk = false) {
    const std::string dbBefore = ReadFile(dir + "/store.db"), walBefore = ReadFile(dir + "/store.db-wal");
    Harness h;
    auto store = h.Open(dir);
    if (store->persistent()) return "the store claims to write";
    if (store->GetInt("Level") != 5 || store->GetString("Name") != "Rex")
        return "the saved progress was not read";
    store->SetInt("Level", 6);
    store->Commit();
    if (store->GetInt("Level") != 6) return "a write is not kept in memory";
    const auto errors = h.Errors();
    if (errors.size() != 1 || errors[0].find("can be read but not written") == std::string::npos ||
        errors[0].find("progress will not be saved") == std::string::npos)
        return "not one line saying progress will not be saved: " + (errors.empty() ? "none" : errors[0]);
    store.reset();
    if (!FilesStartingWith(dir, "store.db.corrupt").empty()) return "the file was moved aside";
    if (ReadFile(dir + "/store.db") != dbBefore) return "store.db changed";
    // A full disk may take the first bytes of a frame that never completes (SQLite ignores such a tail);
    // what the -wal held stays as it was.
    const std::string walAfter = ReadFile(dir + "/store.db-wal");
    if (walAfter.compare(0, walBefore.size(), walBefore) != 0 ||
        (walAfter.size() != walBefore.size() && !fullDisk))
        return "store.db-wal changed: " + std::to_string(walBefore.size()) + " -> " +
               std::to_string(walAfter.size()) + " bytes";
    return {};
}

TEST(StoreFaults, AnImmutableStoreIsReadAndWritesStayInMemory) {
    test::TempDir dir;
    MakeKilledStore(dir.path());
    const std::string db = dir / "store.db", wal = dir / "store.db-wal";
    if (!SetImmutable(db, true) || !SetImmutable(wal, true)) {
        SetImmutable(db, false);
        GTEST_SKIP() << "this user or file system cannot make files immutable";
    }
    ::testing::internal::CaptureStderr();
    const std::string failure = CheckReadButNotWritten(dir.path());
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    SetImmutable(db, false);
    SetImmutable(wal, false);
    EXPECT_EQ(failure, "");
    // Said once on the terminal too, whatever the mode.
    EXPECT_EQ(std::count(terminal.begin(), terminal.end(), '\n'), 1) << terminal;
    EXPECT_NE(terminal.find("progress will not be saved"), std::string::npos) << terminal;
    // Writable again, it is the same store: nothing was lost or replaced.
    Harness h;
    auto store = h.Open(dir.path());
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->GetString("Name"), "Rex");
    EXPECT_TRUE(h.Errors().empty());
}

TEST(StoreFaults, AStoreWithoutWriteRightsIsReadAndWritesStayInMemory) {
    test::TempDir dir;
    MakeKilledStore(dir.path());
    ASSERT_EQ(::chmod((dir / "store.db").c_str(), 0444), 0);
    ASSERT_EQ(::chmod((dir / "store.db-wal").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    // Root may write anything: the check then runs as a user without rights of its own.
    std::string failure;
    const int status = test::RunInChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        ::_exit(CheckReadButNotWritten(dir.path()).empty() ? 0 : 1);
    });
    ::chmod(dir.path().c_str(), 0700);
    if (status == 1) failure = CheckReadButNotWritten(dir.path());  // for its message (as this user)
    EXPECT_EQ(status, 0) << failure;
}

// The file system holding the store is full: nothing can be written, everything can still be read.
TEST(StoreFaults, AStoreOnAFullDiskIsReadAndWritesStayInMemory) {
    test::TempDir dir;
    const int status = test::RunOnSmallDisk(dir.path(), 1 << 20, [&] {
        if (!test::WriteThenDie(dir.path(),
                                [](SqliteStore& store) {
                                    store.SetInt("Level", 5);
                                    store.Commit();
                                    store.SetString("Name", "Rex");
                                    store.Commit();
                                }) ||
            !test::FillUp(dir.path()))
            return 2;
        const std::string failure = CheckReadButNotWritten(dir.path(), true);
        if (!failure.empty()) {
            std::fprintf(stderr, "%s\n", failure.c_str());
            return 1;
        }
        // With room again it is the same store, written as before.
        fs::remove(dir / "filler");
        Harness h;
        auto store = h.Open(dir.path());
        if (!store->persistent() || store->GetString("Name") != "Rex" || store->GetInt("Level") != 5)
            return 3;
        return h.Errors().empty() ? 0 : 4;
    });
    if (status == test::kNoFullDisk) GTEST_SKIP() << "needs root or user namespaces to mount a small tmpfs";
    EXPECT_EQ(status, 0);
}

// The same through the real program: the progress is there and said once not to be saved.
TEST(StoreFaults, TheGameOnAFullDiskKeepsItsProgressAndSaysSoOnce) {
    test::TempDir scripts, data;
    test::WriteFile(scripts / "save.scenario",
                    "store Level int 5\nsdk consent status obtained\nboot\nwait 1\n");
    test::WriteFile(scripts / "read.scenario", "boot\nwait 1\nexpect store Level 5\n");
    std::string output;
    const int status = test::RunOnSmallDisk(data.path(), 4 << 20, [&] {
        const auto save =
            test::RunKennelrun("--scenario " + scripts / "save.scenario --data-dir " + data.path());
        if (save.exitCode != 0 || !test::FillUp(data.path())) return 2;
        const auto read =
            test::RunKennelrun("--scenario " + scripts / "read.scenario --data-dir " + data.path());
        std::fprintf(stderr, "%s", read.output.c_str());
        if (read.exitCode != 0) return 1;
        size_t lines = 0;
        for (size_t at = read.output.find("progress will not be saved"); at != std::string::npos;
             at = read.output.find("progress will not be saved", at + 1))
            ++lines;
        return lines == 1 ? 0 : 3;
    });
    if (status == test::kNoFullDisk) GTEST_SKIP() << "needs root or user namespaces to mount a small tmpfs";
    EXPECT_EQ(status, 0);
}

TEST(StoreFaults, AForeignWalIsMovedAsideAndTheStoreKeepsItsOwnValues) {
    test::TempDir other, dir;
    MakeKilledStore(other.path());
    {
        Harness h;
        h.Open(dir.path())->SetInt("Level", 2);
    }
    const std::string foreign = ReadFile(other / "store.db-wal");
    test::WriteFile(dir / "store.db-wal", foreign);

    Harness h;
    auto store = h.Open(dir.path());
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("Level"), 2);
    EXPECT_FALSE(store->HasKey("Name")) << "the other store's frames were replayed";
    const auto errors = h.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("store.db-wal does not belong to store.db"), std::string::npos) << errors[0];
    const auto aside = FilesStartingWith(dir.path(), "store.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].substr(aside[0].size() - 4), "-wal");
    EXPECT_EQ(ReadFile(dir / aside[0]), foreign) << "kept as it was found";
    store.reset();
    Harness again;
    EXPECT_EQ(again.Open(dir.path())->GetInt("Level"), 2);
    EXPECT_TRUE(again.Errors().empty());
}

TEST(StoreFaults, AWalWithoutItsDatabaseIsMovedAsideBeforeAFreshStoreBegins) {
    test::TempDir other, dir;
    MakeKilledStore(other.path());
    test::WriteFile(dir / "store.db-wal", ReadFile(other / "store.db-wal"));
    Harness h;
    auto store = h.Open(dir.path());
    EXPECT_TRUE(store->persistent());
    EXPECT_FALSE(store->HasKey("Name"));
    ASSERT_EQ(h.Errors().size(), 1u);
    EXPECT_NE(h.Errors()[0].find("holds no database"), std::string::npos) << h.Errors()[0];
}

TEST(StoreFaults, TheOwnWalOfAnOlderStoreWithoutIdentityIsReplayed) {
    test::TempDir dir;
    // As an earlier version left it: no identity in the header, killed with its last commits in the -wal.
    ASSERT_EQ(test::RunInChild([&] {
                  sqlite3* db = nullptr;
                  sqlite3_open((dir / "store.db").c_str(), &db);
                  sqlite3_exec(
                      db,
                      "PRAGMA locking_mode=EXCLUSIVE; PRAGMA page_size=1024; PRAGMA journal_mode=WAL;"
                      "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                      "INSERT INTO kv VALUES('Level', 1, 7);",
                      nullptr, nullptr, nullptr);
                  ::_exit(0);
              }),
              0);
    ASSERT_TRUE(fs::exists(dir / "store.db-wal"));
    Harness h;
    EXPECT_EQ(h.Open(dir.path())->GetInt("Level"), 7);
    EXPECT_TRUE(h.Errors().empty()) << h.Errors()[0];
}

TEST(StoreFaults, EveryErrorIsOneLine) {
    test::TempDir dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "store.db").c_str(), &db), SQLITE_OK);
    // A schema entry whose name and text hold newlines: SQLite quotes the name in its message.
    ASSERT_EQ(sqlite3_exec(
                  db,
                  "CREATE TABLE t(x); PRAGMA writable_schema=ON;"
                  "UPDATE sqlite_master SET name = 'two' || char(10) || 'lines', sql = 'not' || char(10) || "
                  "'sql';",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Harness h;
    ::testing::internal::CaptureStderr();
    auto store = h.Open(dir.path());
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(h.Errors().size(), 1u);
    EXPECT_EQ(h.Errors()[0].find('\n'), std::string::npos) << h.Errors()[0];
    EXPECT_NE(h.Errors()[0].find("was unreadable"), std::string::npos) << h.Errors()[0];
    EXPECT_EQ(std::count(terminal.begin(), terminal.end(), '\n'), 1) << terminal;
}

}  // namespace
}  // namespace kr
