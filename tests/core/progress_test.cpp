/*
 * Checks the state of a run, held in GameManager, and the saved progress, read and written through
 * _ProgressPrefs. GameManager is one instance for the whole process, so the test of its first
 * access runs in a forked child, and the other puts back the field it changes. _ProgressPrefs
 * works on whichever store is current: the fixture makes one current before a test and withdraws
 * it afterwards, and the last test runs with none.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/GameManager.h"
#include "core/_ProgressPrefs.h"
#include "engine/io/sqlite_store.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

// Runs `check` in a fresh child process (where the run state was never touched) and returns its exit code.
int InFreshProcess(int (*check)()) {
    pid_t pid = fork();
    // The child leaves through _exit, which skips the exit handlers and the flushing of buffers
    // copied from the parent; otherwise the parent's pending output could appear twice.
    if (pid == 0) _exit(check());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and yields -1, which cannot be mistaken for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameManager, FirstAccessHasOnlyOnetimeSetAndLaterAccessesShareOneInstance) {
    // The findings travel back as an exit code because an EXPECT that failed in the child would
    // not be recorded in the parent. The lambda captures nothing, as it must to convert to a plain
    // function pointer.
    EXPECT_EQ(InFreshProcess([]() -> int {
                  GameManager& g = GameManager::Instance();
                  bool fresh = g.onetime && !g.gameover && !g.timeover && !g.win && !g.b_ExitDialogEnable &&
                               !g.tag && !g.LevelCompleteAd && g.CountForRateUs == 0 && !g.arrowFollow &&
                               g.ParkingCount == 0;
                  g.CountForRateUs = 2;
                  return fresh && GameManager::Instance().CountForRateUs == 2 ? 0 : 1;
              }),
              0);
}

TEST(GameManager, FieldsAreReachableByName) {
    const TypeInfo* t = FindType("GameManager");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isComponent);
    GameManager::Instance().ParkingCount = 3;
    const FieldInfo* f = t->FindField("ParkingCount");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get(t->staticInstance()).i, 3);
    // Put back to 0, since later tests in this process share the instance.
    GameManager::Instance().ParkingCount = 0;
}

// The store is declared last, so it is destroyed first, before the log and trace it writes to and
// the directory that holds its file. TearDown has by then withdrawn it as the current store, so no
// pointer to it is left behind.
class ProgressPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Store::SetCurrent(store.get()); }
    void TearDown() override { Store::SetCurrent(nullptr); }
    test::TempDir dir;
    Trace trace;
    Log log{trace};
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(dir.path(), log, trace);
};

TEST_F(ProgressPrefsTest, EveryKeyReadsZeroUntilWrittenAndKeepsItsOwnName) {
    struct Pair {
        const char* key;
        void (*set)(int);
        int (*get)();
    };
    const Pair pairs[] = {
        {"Level", &_ProgressPrefs::SetLevelNumber, &_ProgressPrefs::GetLevelNumber},
        {"levelConditions", &_ProgressPrefs::SetCurrentLevelNumber, &_ProgressPrefs::GetCurrentLevelNumber},
        {"Coins", &_ProgressPrefs::SetCoins, &_ProgressPrefs::GetCoins},
        {"Mode", &_ProgressPrefs::SetMode, &_ProgressPrefs::GetMode},
        {"Policy", &_ProgressPrefs::SetPolicy, &_ProgressPrefs::GetPolicy},
        {"Rate", &_ProgressPrefs::SetRateUs, &_ProgressPrefs::GetRateUs},
        {"Character", &_ProgressPrefs::SetUnlockCharacter, &_ProgressPrefs::GetUnlockCharacter},
    };
    int value = 1;
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.key);
        EXPECT_EQ(p.get(), 0);
        EXPECT_FALSE(store->HasKey(p.key));
        // The values run from 2 to 8, a different one for each key, so two settings that shared a
        // key would show up: the later one would not read 0 at its turn.
        p.set(++value);
        EXPECT_EQ(store->GetInt(p.key), value);
        EXPECT_EQ(p.get(), value);
    }
    // Nothing validates the range: a negative or huge value is stored as given.
    _ProgressPrefs::SetLevelNumber(-5);
    EXPECT_EQ(_ProgressPrefs::GetLevelNumber(), -5);
}

TEST_F(ProgressPrefsTest, ValuesSurviveARestart) {
    _ProgressPrefs::SetLevelNumber(4);
    _ProgressPrefs::SetRateUs(1);
    store->Commit();
    // Withdrawn before the store is destroyed, so that the current store does not dangle. Opening
    // the same directory again then has to find the committed values on disk.
    Store::SetCurrent(nullptr);
    store.reset();
    store = SqliteStore::Open(dir.path(), log, trace);
    Store::SetCurrent(store.get());
    EXPECT_EQ(_ProgressPrefs::GetLevelNumber(), 4);
    EXPECT_EQ(_ProgressPrefs::GetRateUs(), 1);
}

TEST(ProgressPrefsWithoutStore, ReadsZeroAndWritesNothing) {
    // Set here explicitly, so that the test does not depend on what ran before it. The write is
    // dropped without failing, and the read falls back to 0.
    Store::SetCurrent(nullptr);
    _ProgressPrefs::SetLevelNumber(3);
    EXPECT_EQ(_ProgressPrefs::GetLevelNumber(), 0);
}

}  // namespace
}  // namespace kr
