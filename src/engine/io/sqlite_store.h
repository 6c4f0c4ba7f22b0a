#pragma once
// The persistent store on SQLite: one connection holding the file's lock (locking_mode=EXCLUSIVE), WAL
// journal, synchronous=NORMAL, one table kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT
// ROWID; type 1 int (INTEGER), 2 float (REAL), 3 string (TEXT). Everything is loaded into memory at open;
// writes change memory at once, are traced and queued; Commit() writes the queue in one transaction. In WAL
// mode with synchronous=NORMAL a commit is an append to the -wal without fsync: a killed process never loses
// a committed write nor corrupts the file (only a power cut may drop the last commits).
// The Log and Trace given to Open must outlive the store (its destructor commits and may log).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store.h"
#include "platform/wal_owner.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kr {

class Log;
class Trace;

class SqliteStore : public Store {
public:
    // Opens (creating when needed) dataDir/store.db. Never returns null: a directory or file that cannot be
    // used gives a store that works in memory, with one storage error line; a file that can be read but not
    // written (read-only, no rights, a full disk, a quota) gives its values, and later writes stay in memory;
    // a corrupt file is moved aside (store.db.corrupt-<unix time>, never deleted), with one line, and a fresh
    // one begun; so is a -wal that does not belong to the file beside it (store.db.corrupt-<unix time>-wal).
    static std::unique_ptr<SqliteStore> Open(const std::string& dataDir, Log& log, Trace& trace);
    // A store that keeps everything in memory, without a log line (tests).
    static std::unique_ptr<SqliteStore> InMemory(Log& log, Trace& trace);
    ~SqliteStore() override;  // commits what is still queued
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int GetInt(std::string_view key) const override;
    float GetFloat(std::string_view key) const override;
    std::string GetString(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void Commit() override;

    // True when the values live on disk; false when the store fell back to memory.
    bool persistent() const { return db_ != nullptr; }
    // Changes written since the last successful Commit().
    size_t pendingCount() const { return pending_.size(); }
    const std::string& path() const { return path_; }

private:
    enum class Type : int { Int = 1, Float = 2, String = 3 };
    struct Entry {
        Type type = Type::Int;
        int64_t i = 0;
        double f = 0;
        std::string s;
    };
    struct Statements;

    SqliteStore(Log& log, Trace& trace);
    // Opens `file` and checks it; on failure sets `reason` and `corrupt` (the file is not a usable store).
    bool Attach(const std::string& file, std::string* reason, bool* corrupt);
    // The phases of Attach, in order; each returns an SQLite result code (SQLITE_OK to go on).
    // Opens the file for this connection alone, keeping its -wal on close until the checks pass.
    int OpenExclusive(const std::string& file);
    void KeepWalOnClose(bool keep);
    // Reads only: the file's integrity and the kv table's shape. `kind` is what stands under the name kv
    // (empty: nothing yet); `why` says what is wrong when the file fails a check of its own.
    int CheckFile(std::string* kind, std::string* why);
    // The journal and page settings, and the kv table on a `fresh` file.
    int SetUpJournal(bool fresh, bool newFile);
    // Reads or draws the database's identity and marks the -wal with it.
    int MarkIdentity(bool fresh);
    int LoadValues();
    int PrepareStatements();
    void Detach();
    // Moves a -wal that is not this database's aside; false when one stays (it must then not be read).
    bool SetAsideForeignWal();
    // For a file that can be read but not written: loads the values from a scratch copy (with the -wal when
    // `withWal`), after which the store works in memory.
    bool ReadCopy(bool withWal, std::string* reason, bool* corrupt);
    const Entry* Find(std::string_view key) const;
    void Put(std::string_view key, Entry entry);

    Log& log_;
    Trace& trace_;
    std::string path_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::map<std::string, Entry, std::less<>> values_;
    // The latest change per key since the last successful commit; nullopt: deleted.
    std::map<std::string, std::optional<Entry>, std::less<>> pending_;
    bool commitFailureLogged_ = false;
    int attachFailure_ = 0;  // the SQLite code the last Attach failed with (0: it did not)
    // Keeps the -wal recognisable as this database's (the identity, the header page in every -wal).
    WalMarker walMarker_;
};

}  // namespace kr
