#pragma once
// The analytics stand-in's outbox: an SQLite database of its own in the data directory (WAL), so nothing
// is lost while offline or across a crash, and taking a delivered batch off costs one small transaction
// instead of a rewrite of the whole queue. Every event gets an identity that is never used again, kept
// across runs: "<install>-<seq>", the install part drawn once per database, the sequence number from
// SQLite's AUTOINCREMENT (never reused, also after the queue empties). A batch sent twice after a crash
// therefore carries the same identities, and a collector can drop the copies. Events queued only in memory
// after the file refused writes take an install part drawn for the run, as the file never learns their
// numbers and the next run gives them again.
//
// The queue is capped: past `capacity` events the oldest are dropped, counted in the log.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/wal_owner.h"

namespace kr {

class Log;

class AnalyticsQueue {
public:
    // One event ready to send: its sequence number and its JSON text, identity included.
    struct Event {
        int64_t seq = 0;
        std::string json;
    };

    static constexpr size_t kCapacity = 100000;

    // `path` empty: the queue lives in memory only (no data directory).
    AnalyticsQueue(std::string path, Log& log, size_t capacity = kCapacity);
    ~AnalyticsQueue();
    AnalyticsQueue(const AnalyticsQueue&) = delete;
    AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

    // Opens the database (creating it, 0600). A -wal that is not this database's is moved aside first; a
    // file that is damaged or not a queue database is moved aside (PATH.corrupt-<unix time>[-N], with its
    // -wal and -shm) and a fresh queue started; a file that cannot be opened at all leaves the queue in
    // memory for the run. Each says so in one line, on the terminal too. Events left in a queue file of the
    // older JSON-lines form (`legacyPath`) are taken over and that file removed.
    void Load(const std::string& legacyPath = "");
    // Adds an event at the end (one insert, on disk when it returns). `event` must be a JSON object; it
    // gets "id" and "seq" when it is read back.
    void Append(const nlohmann::json& event);
    // The oldest events, at most `count` of them and at most about `maxBytes` of JSON (always at least
    // one). A stored event that does not read back as a JSON object is deleted with one log line.
    std::vector<Event> Front(size_t count, size_t maxBytes = SIZE_MAX);
    // Takes the events up to and including sequence number `lastSeq` off, in one transaction.
    void DropThrough(int64_t lastSeq);

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::string& installId() const { return installId_; }
    // How many events the cap has dropped in this run.
    uint64_t droppedByCap() const { return droppedByCap_; }

private:
    enum class OpenResult { Ok, NotAQueue, CannotOpen };
    OpenResult Open(const std::string& path);
    // Moves a -wal that is not this database's aside; false when one stays (the file must then not be
    // opened).
    bool SetAsideForeignWal();
    int QuickCheck(std::string* result);
    // The sequence number the next event gets.
    int64_t NextSeq();
    // "<install>-<seq>", or with this run's own part for an event queued only in memory after the file
    // refused writes.
    std::string IdentityOf(int64_t seq) const;
    void Close();
    bool Prepare();
    void ReadInstallId();
    void TakeOverLegacy(const std::string& legacyPath);
    void Insert(const std::string& body);
    void MoveToMemory();
    void TrimToCapacity();
    void DeleteOne(int64_t seq);
    int Exec(const char* sql);
    // Logs the first failure of the run: "cannot WHAT PATH (REASON)CONSEQUENCE".
    void Failed(const std::string& what, const std::string& consequence);

    std::string path_;
    Log& log_;
    size_t capacity_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* front_ = nullptr;
    sqlite3_stmt* dropThrough_ = nullptr;
    sqlite3_stmt* deleteOne_ = nullptr;
    WalMarker walMarker_;
    std::string installId_;
    std::string openFailure_;   // why the last Open failed, for the log line
    int64_t fallbackFrom_ = 0;  // the first sequence number given in memory after the file refused writes
    std::string fallbackId_;    // the identity part of those events
    size_t size_ = 0;
    uint64_t droppedByCap_ = 0;
    bool failureLogged_ = false;
    bool movedToMemory_ = false;
};

}  // namespace kr
