#pragma once
// Whether a -wal belongs to the database beside it, read before SQLite opens either (SQLite would replay
// any well-formed -wal into whatever database it finds). The store and the analytics queue give every
// database an identity in its header (`application_id`, nonzero) and write the header page at the start
// of every -wal they begin (WalMarker), so a -wal of ours always carries, in its committed frames, a copy
// of page 1 with that identity.
#include <cstdint>
#include <initializer_list>
#include <string>

struct sqlite3;

namespace kr {

// Keeps one connection's -wal recognisable as its database's own. SQLite's automatic checkpoints are
// turned off: Written() checkpoints instead, once the -wal is `checkpointFrames` long, and begins the
// next -wal with the header page.
class WalMarker {
public:
    explicit WalMarker(int checkpointFrames = 1000) : checkpointFrames_(checkpointFrames) {}
    // On a connection in WAL mode: gives the database an identity when it has none and marks the -wal.
    // Returns SQLite's code of the first step that failed. A failed mark alone (a full disk) is tried
    // again before the next write when `markLater` is set, instead of failing.
    int Begin(sqlite3* db, bool markLater = false);
    // Before a write transaction: marks a -wal that the last checkpoint left without its header page.
    void Writing();
    // After a write transaction committed: checkpoints when the -wal has grown long.
    void Written();
    // Folds the -wal into the file and marks the next one.
    int Checkpoint();
    // True when Begin gave the database its identity (a new file, or one from before identities).
    bool newIdentity() const { return newIdentity_; }

private:
    int Mark();
    static int CountFrames(void* self, sqlite3* db, const char* name, int frames);
    sqlite3* db_ = nullptr;
    int checkpointFrames_;
    int64_t identity_ = 0;
    int frames_ = 0;            // frames in the -wal after the last commit
    bool markPending_ = false;  // the header page could not be written after a checkpoint
    bool newIdentity_ = false;
};

// Puts a connection in WAL mode with NORMAL syncs: a commit survives the process being killed at any
// moment and costs no fsync, and each checkpoint syncs. `newFile` (an empty database: nothing saved in it
// yet) is set up with 1 KiB pages and without waiting for the disk, which would otherwise cost a dozen
// syncs before the game can show anything; SyncNormally() then ends that setup, and the first checkpoint
// (the store's at close at the latest) puts the new file on the disk. Should power fail before that, the
// next start finds a torn or unmarked file and moves it aside with the usual message; what a commit
// saved in WAL mode with NORMAL syncs was never safe from power loss before its checkpoint either.
int SetUpWal(sqlite3* db, bool newFile);
int SyncNormally(sqlite3* db);
// Whether the connection's database has no page yet (a file just made).
bool EmptyDatabase(sqlite3* db);

// Renames the companions of a database file that exist (suffix "" is the file itself) to
// PATH.corrupt-<unix time>[-N] plus the same suffix, never over an earlier one. A bad file takes its -wal
// and -shm along: a stale -wal beside a fresh database would be replayed into it. `aside` is the new
// name of the first suffix's file. False, with the reason, when one could not be moved.
bool MoveAside(const std::string& path, std::initializer_list<const char*> suffixes, std::string* aside,
               std::string* error);

enum class WalOwner {
    Nothing,  // no -wal, or none SQLite would replay (too short, bad header, no committed frame)
    Ours,     // its committed frames carry the database's identity, or the database has none to compare
    Foreign,  // committed frames from another database, or beside a file that has no database header
};

// Looks at dbPath + "-wal" against dbPath; `why` says what did not match when Foreign.
WalOwner CheckWalOwner(const std::string& dbPath, std::string* why);

// The same on bytes already read (`db` may be only the first 100 bytes of the database file).
WalOwner CheckWalOwner(const std::string& db, const std::string& wal, std::string* why);

}  // namespace kr
