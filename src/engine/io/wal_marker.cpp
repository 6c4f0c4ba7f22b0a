#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "platform/wal_owner.h"

namespace kr {

namespace {

// A nonzero number that tells this database from any other, kept in its header.
uint32_t NewIdentity() {
    std::random_device random;
    uint32_t id = 0;
    while (id == 0 || id > INT32_MAX) id = random() & 0x7fffffffu;
    return id;
}

// Whether anything stands under the name, a dangling link included.
bool Taken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

int WalMarker::Begin(sqlite3* db, bool markLater) {
    db_ = db;
    frames_ = 0;
    markPending_ = false;
    sqlite3_stmt* read = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA application_id", -1, &read, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(read);
    identity_ = rc == SQLITE_ROW ? sqlite3_column_int64(read, 0) : 0;
    sqlite3_finalize(read);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    newIdentity_ = identity_ == 0;
    if (newIdentity_) identity_ = NewIdentity();
    if ((rc = sqlite3_exec(db_, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return rc;
    sqlite3_wal_hook(db_, &WalMarker::CountFrames, this);
    rc = Mark();
    markPending_ = rc != SQLITE_OK && markLater;
    return markPending_ ? SQLITE_OK : rc;
}

int WalMarker::CountFrames(void* self, sqlite3*, const char*, int frames) {
    static_cast<WalMarker*>(self)->frames_ = frames;
    return SQLITE_OK;
}

int WalMarker::Mark() {
    const std::string sql = "PRAGMA application_id = " + std::to_string(identity_);
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

void WalMarker::Writing() {
    // A -wal begun without its header page would read as foreign after a kill: the page goes first.
    if (db_ && markPending_ && Mark() == SQLITE_OK) markPending_ = false;
}

void WalMarker::Written() {
    // As SQLite's automatic checkpoint would at this size; a failure leaves the -wal to grow until the next.
    if (db_ && frames_ >= checkpointFrames_) Checkpoint();
}

// With no other connection a passive checkpoint copies every frame, so the next write (the header page,
// here) begins the -wal again from its start, as SQLite's own checkpoint would.
int WalMarker::Checkpoint() {
    int rc = sqlite3_exec(db_, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    frames_ = 0;
    rc = Mark();
    markPending_ = rc != SQLITE_OK;
    return rc;
}

int SetUpWal(sqlite3* db, bool newFile) {
    int rc = SQLITE_OK;
    if (newFile) {
        rc = sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA page_size=1024", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !newFile) rc = SyncNormally(db);
    return rc;
}

int SyncNormally(sqlite3* db) {
    return sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

bool EmptyDatabase(sqlite3* db) {
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &count, nullptr) != SQLITE_OK) return false;
    const bool empty = sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int64(count, 0) == 0;
    sqlite3_finalize(count);
    return empty;
}

bool MoveAside(const std::string& path, std::initializer_list<const char*> suffixes, std::string* aside,
               std::string* error) {
    const std::string stem = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = stem;
    for (int n = 2; Taken(target) || Taken(target + "-wal") || Taken(target + "-shm"); ++n)
        target = stem + "-" + std::to_string(n);
    for (const char* suffix : suffixes) {
        std::string from = path + suffix;
        if (*suffix && !Taken(from)) continue;
        if (std::rename(from.c_str(), (target + suffix).c_str()) != 0) {
            *error =
                "rename " + std::filesystem::path(from).filename().string() + ": " + std::strerror(errno);
            return false;
        }
    }
    *aside = target + *suffixes.begin();
    return true;
}

}  // namespace kr
