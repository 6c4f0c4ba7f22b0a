// A new store or analytics queue is set up without waiting for the disk (a dozen syncs each used to come
// before the window could open), yet it keeps syncing as before once set up: its checkpoints, the one at
// close included, still put what it saved on the disk, and an existing database syncs as it always did.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>

#include "engine/io/store_harness.h"
#include "sdk/analytics_queue.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

using test::Harness;

// Counts the syncs SQLite asks of every file it opens, by standing in for the default file system with
// one whose files sync through a counter.
class SyncCounter {
public:
    SyncCounter() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "kr-sync-counter";
        vfs_.xOpen = &Open;
        vfs_.pAppData = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SyncCounter() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }
    SyncCounter(const SyncCounter&) = delete;
    SyncCounter& operator=(const SyncCounter&) = delete;

    int syncs = 0;

private:
    static SyncCounter& Of(sqlite3_vfs* vfs) { return *static_cast<SyncCounter*>(vfs->pAppData); }
    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        SyncCounter& self = Of(vfs);
        const int rc = self.base_->xOpen(self.base_, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        // The file's own methods, but for a sync that is counted first.
        std::unique_ptr<Methods>& m = self.methods_[file->pMethods];
        if (!m) {
            m = std::make_unique<Methods>();
            m->methods = *file->pMethods;
            m->original = file->pMethods;
            m->counter = &self;
            m->methods.xSync = &Sync;
        }
        file->pMethods = &m->methods;
        return rc;
    }
    static int Sync(sqlite3_file* file, int flags) {
        // `methods` is the first member: the file's table is its Methods.
        const auto* m = reinterpret_cast<const Methods*>(file->pMethods);
        ++m->counter->syncs;
        return m->original->xSync(file, flags);
    }
    struct Methods {
        sqlite3_io_methods methods;
        const sqlite3_io_methods* original;
        SyncCounter* counter;
    };
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    std::map<const sqlite3_io_methods*, std::unique_ptr<Methods>> methods_;
};

TEST(NewDatabase, AStoreIsSetUpWithoutSyncsAndStillSyncsWhatItSaves) {
    test::TempDir dir;
    Harness h;
    SyncCounter counter;
    {
        std::unique_ptr<SqliteStore> store = h.Open(dir.path());
        EXPECT_EQ(counter.syncs, 0) << "setting up a new store waited for the disk";
        store->SetInt("BestTime1", 42);
        store->Commit();
        EXPECT_EQ(counter.syncs, 0) << "a commit waits for the disk";
    }
    EXPECT_GT(counter.syncs, 0) << "the checkpoint at close put nothing on the disk: syncs stayed off";
    EXPECT_TRUE(h.Errors().empty());

    // Reopened, the value is there and the existing file syncs as before at its close.
    const int before = counter.syncs;
    EXPECT_EQ(h.Open(dir.path())->GetInt("BestTime1"), 42);
    EXPECT_GT(counter.syncs, before);
}

TEST(NewDatabase, AnAnalyticsQueueIsSetUpWithoutSyncsAndStillSyncsWhatItKeeps) {
    test::TempDir dir;
    Trace trace;
    Log log{trace};
    SyncCounter counter;
    {
        AnalyticsQueue queue(dir / "analytics.db", log);
        queue.Load();
        EXPECT_EQ(counter.syncs, 0) << "setting up a new queue waited for the disk";
        queue.Append({{"event", "first"}});
    }
    EXPECT_GT(counter.syncs, 0) << "the checkpoint at close put nothing on the disk: syncs stayed off";
    AnalyticsQueue reopened(dir / "analytics.db", log);
    reopened.Load();
    EXPECT_EQ(reopened.size(), 1u);
}

}  // namespace
}  // namespace kr
