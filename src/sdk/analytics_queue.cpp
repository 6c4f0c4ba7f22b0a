#include "sdk/analytics_queue.h"

#include <cstdio>
#include <fstream>
#include <random>

#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/private_files.h"
#include "platform/wal_owner.h"

namespace kr {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// The cap's drops are counted in the log at the first one and then once per this many.
constexpr uint64_t kDropsPerLogLine = 1000;

// 64 random bits as 16 hex digits: the install part of every identity this database hands out.
std::string NewInstallId() {
    std::random_device device;
    std::mt19937_64 bits((static_cast<uint64_t>(device()) << 32) ^ device());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits()));
    return text;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// The stored object with "id" and "seq" put first, spliced into its text: the bodies are written by
// Append without either key, and re-printing every event of a batch would cost the main thread more.
std::string WithIdentity(const std::string& body, const std::string& id, int64_t seq) {
    const size_t open = body.find('{');
    const size_t next = body.find_first_not_of(" \t\r\n", open + 1);
    const bool empty = next == std::string::npos || body[next] == '}';
    return body.substr(0, open + 1) + "\"id\":\"" + id + "\",\"seq\":" + std::to_string(seq) +
           (empty ? "" : ",") + body.substr(open + 1);
}

}  // namespace

AnalyticsQueue::AnalyticsQueue(std::string path, Log& log, size_t capacity)
    : path_(std::move(path)), log_(log), capacity_(capacity < 1 ? 1 : capacity) {}

AnalyticsQueue::~AnalyticsQueue() { Close(); }

void AnalyticsQueue::Load(const std::string& legacyPath) {
    if (path_.empty()) {
        Open(":memory:");
        if (!legacyPath.empty()) TakeOverLegacy(legacyPath);
        return;
    }
    // A -wal that is not this database's would be replayed into it and damage it: it goes first.
    OpenResult opened = SetAsideForeignWal() ? Open(path_) : OpenResult::CannotOpen;
    if (opened == OpenResult::NotAQueue) {
        // Moved aside under a name of its own, as the store treats a bad file, so nothing in it is destroyed.
        const std::string why = openFailure_;
        std::string aside, moveError;
        if (!MoveAside(path_, {"", "-wal", "-shm"}, &aside, &moveError)) {
            openFailure_ = why + "; it could not be moved aside: " + moveError;
        } else if ((opened = Open(path_)) == OpenResult::Ok) {
            log_.StorageError("Analytics queue: " + path_ + " is not a usable queue database (" + why +
                              "); moved it to " + aside + " and started an empty queue");
        } else {
            openFailure_ = why + "; moved it to " + aside + ", and a new one: " + openFailure_;
        }
    }
    if (opened != OpenResult::Ok) {
        log_.StorageError("Analytics queue: cannot open " + path_ + " (" + openFailure_ +
                          "); events are kept in memory for this run");
        Open(":memory:");
    }
    if (db_ && !legacyPath.empty()) TakeOverLegacy(legacyPath);
}

bool AnalyticsQueue::SetAsideForeignWal() {
    std::string why;
    if (CheckWalOwner(path_, &why) != WalOwner::Foreign) return true;
    std::string aside, moveError;
    if (MoveAside(path_, {"-wal", "-shm"}, &aside, &moveError)) {
        log_.StorageError("Analytics queue: " + path_ + "-wal does not belong to " + path_ + " (" + why +
                          "); moved it to " + aside);
        return true;
    }
    openFailure_ = "its -wal does not belong to it (" + why + ") and could not be moved aside: " + moveError;
    return false;
}

AnalyticsQueue::OpenResult AnalyticsQueue::Open(const std::string& path) {
    Close();
    const bool file = path != ":memory:";
    // Made private before SQLite creates it: its -wal and -shm then take the same mode.
    if (file) CreatePrivateFile(path);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        openFailure_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
        Close();
        return OpenResult::CannotOpen;
    }
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, 250);
    // A new file's small pages keep the write-ahead log short, as an event is a few hundred bytes. WAL
    // with NORMAL sync: a commit survives the process being killed at any moment and costs no fsync.
    const bool newFile = file && EmptyDatabase(db_);
    int rc = SetUpWal(db_, newFile);
    // Damaged pages are found here, before they refuse a write in the middle of the run.
    std::string check = "ok";
    if (rc == SQLITE_OK && file) rc = QuickCheck(&check);
    if (rc == SQLITE_OK && check != "ok") rc = SQLITE_CORRUPT;
    if (rc == SQLITE_OK) rc = Exec(kSchema);
    // A database whose tables are not these (another program's file) fails to prepare.
    if (rc == SQLITE_OK && !Prepare()) rc = SQLITE_NOTADB;
    // Its -wal carries its identity from now on; on a full disk the mark waits for the next write.
    if (rc == SQLITE_OK && file && (rc = walMarker_.Begin(db_, true)) == SQLITE_OK &&
        walMarker_.newIdentity())
        walMarker_.Checkpoint();  // the header with the identity in the file itself, beside any -wal
    if (rc == SQLITE_OK && newFile) rc = SyncNormally(db_);
    if (rc != SQLITE_OK) {
        openFailure_ = check != "ok" ? "quick_check: " + check : std::string(sqlite3_errmsg(db_));
        for (char& c : openFailure_)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        Close();
        return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT ? OpenResult::NotAQueue : OpenResult::CannotOpen;
    }
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM events", -1, &count, nullptr);
    size_ =
        count && sqlite3_step(count) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(count, 0)) : 0;
    sqlite3_finalize(count);
    ReadInstallId();
    fallbackFrom_ = 0;
    return OpenResult::Ok;
}

int AnalyticsQueue::QuickCheck(std::string* result) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) *result = ColumnText(check, 0);
    sqlite3_finalize(check);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void AnalyticsQueue::Close() {
    for (sqlite3_stmt* s : {insert_, front_, dropThrough_, deleteOne_}) sqlite3_finalize(s);
    insert_ = front_ = dropThrough_ = deleteOne_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    walMarker_ = WalMarker();
}

bool AnalyticsQueue::Prepare() {
    auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v2(db_, sql, -1, stmt, nullptr) == SQLITE_OK;
    };
    return prepare("INSERT INTO events (body) VALUES (?)", &insert_) &&
           prepare("SELECT seq, body FROM events ORDER BY seq LIMIT ?", &front_) &&
           prepare("DELETE FROM events WHERE seq <= ?", &dropThrough_) &&
           prepare("DELETE FROM events WHERE seq = ?", &deleteOne_);
}

void AnalyticsQueue::ReadInstallId() {
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key = 'install'", -1, &read, nullptr);
    installId_ = read && sqlite3_step(read) == SQLITE_ROW ? ColumnText(read, 0) : "";
    sqlite3_finalize(read);
    if (!installId_.empty()) return;
    installId_ = NewInstallId();
    walMarker_.Writing();
    if (Exec(("INSERT OR REPLACE INTO meta (key, value) VALUES ('install', '" + installId_ + "')").c_str()) ==
        SQLITE_OK)
        walMarker_.Written();
}

// The older queue kept one JSON object a line; its events join this queue in their order, in one
// transaction, and the file goes. Lines that do not read (cut by a crash, damaged) are counted and left.
void AnalyticsQueue::TakeOverLegacy(const std::string& legacyPath) {
    std::ifstream in(legacyPath, std::ios::binary);
    if (!in) return;
    size_t taken = 0, skipped = 0;
    walMarker_.Writing();
    Exec("BEGIN");
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        nlohmann::json event;
        std::string error;
        if (!ReadJson(line, event, error) || !event.is_object()) {
            ++skipped;
            continue;
        }
        event.erase("seq");
        event.erase("id");
        Insert(event.dump());
        ++taken;
    }
    if (Exec("COMMIT") != SQLITE_OK) {
        Exec("ROLLBACK");
        Failed("take over " + legacyPath + " into", "");
        return;
    }
    walMarker_.Written();
    std::remove(legacyPath.c_str());
    log_.Info("Analytics queue: took over " + std::to_string(taken) + " event(s) from " + legacyPath +
              (skipped ? ", skipped " + std::to_string(skipped) + " unreadable line(s)" : ""));
    TrimToCapacity();
}

void AnalyticsQueue::Append(const nlohmann::json& event) {
    nlohmann::json body = event;
    body.erase("id");
    body.erase("seq");
    Insert(body.dump());
    TrimToCapacity();
}

void AnalyticsQueue::Insert(const std::string& body) {
    auto insert = [&] {
        if (!db_) return false;
        walMarker_.Writing();
        sqlite3_reset(insert_);
        sqlite3_bind_text(insert_, 1, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(insert_) == SQLITE_DONE;
        sqlite3_reset(insert_);
        if (!done) return false;
        ++size_;
        walMarker_.Written();
        return true;
    };
    if (insert()) return;
    // The file refuses writes (disk full, read-only, damaged): carry on in memory, this event included.
    // Once only: a queue already in memory that refuses the event has nowhere else to go.
    Failed("write to", movedToMemory_ ? "" : "; events are kept in memory for this run");
    if (movedToMemory_) return;
    MoveToMemory();
    if (insert()) return;
    // The copy carried the damage along: an empty queue in memory then, the file left as it is.
    Open(":memory:");
    insert();
}

// A copy of the queue in memory; an empty one when the file cannot even be copied.
void AnalyticsQueue::MoveToMemory() {
    movedToMemory_ = true;
    sqlite3* memory = nullptr;
    bool copied = sqlite3_open(":memory:", &memory) == SQLITE_OK;
    if (copied) {
        sqlite3_backup* copy = sqlite3_backup_init(memory, "main", db_, "main");
        if (copy) sqlite3_backup_step(copy, -1);
        copied = copy && sqlite3_backup_finish(copy) == SQLITE_OK;
    }
    const std::string installId = installId_;
    Close();
    db_ = memory;
    if (copied && Prepare()) {
        installId_ = installId;
        // The events from here on are numbered past the file's, but the file never learns those numbers:
        // the next run numbers its own events with them again. Their identities take a part drawn for
        // this run instead, so no identity is ever given to two events.
        fallbackFrom_ = NextSeq();
        fallbackId_ = NewInstallId();
        return;
    }
    Open(":memory:");
}

int64_t AnalyticsQueue::NextSeq() {
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db_, "SELECT seq FROM sqlite_sequence WHERE name = 'events'", -1, &read, nullptr);
    const int64_t last = read && sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int64(read, 0) : 0;
    sqlite3_finalize(read);
    return last + 1;
}

std::string AnalyticsQueue::IdentityOf(int64_t seq) const {
    const std::string& part = fallbackFrom_ > 0 && seq >= fallbackFrom_ ? fallbackId_ : installId_;
    return part + "-" + std::to_string(seq);
}

void AnalyticsQueue::TrimToCapacity() {
    if (size_ <= capacity_ || !db_) return;
    const size_t over = size_ - capacity_;
    const std::string sql = "DELETE FROM events WHERE seq IN (SELECT seq FROM events ORDER BY seq LIMIT " +
                            std::to_string(over) + ")";
    walMarker_.Writing();
    if (Exec(sql.c_str()) != SQLITE_OK) return Failed("trim", "");
    walMarker_.Written();
    size_ -= static_cast<size_t>(sqlite3_changes(db_));
    const uint64_t before = droppedByCap_;
    droppedByCap_ += over;
    if (before == 0 || before / kDropsPerLogLine != droppedByCap_ / kDropsPerLogLine)
        log_.Error("Analytics queue: full at " + std::to_string(capacity_) +
                   " events, the oldest are dropped; " + std::to_string(droppedByCap_) +
                   " dropped in this run");
}

std::vector<AnalyticsQueue::Event> AnalyticsQueue::Front(size_t count, size_t maxBytes) {
    std::vector<Event> events;
    if (!db_ || count == 0) return events;
    std::vector<int64_t> unreadable;
    size_t bytes = 0;
    sqlite3_reset(front_);
    sqlite3_bind_int64(front_, 1, static_cast<sqlite3_int64>(count));
    while (sqlite3_step(front_) == SQLITE_ROW) {
        const int64_t seq = sqlite3_column_int64(front_, 0);
        const std::string body = ColumnText(front_, 1);
        std::string error;
        if (!IsJsonObject(body, error)) {
            unreadable.push_back(seq);
            continue;
        }
        std::string text = WithIdentity(body, IdentityOf(seq), seq);
        if (!events.empty() && bytes + text.size() > maxBytes) break;
        bytes += text.size() + 1;
        events.push_back({seq, std::move(text)});
    }
    sqlite3_reset(front_);
    if (!unreadable.empty()) {
        for (int64_t seq : unreadable) DeleteOne(seq);
        log_.StorageError("Analytics queue: deleted " + std::to_string(unreadable.size()) +
                          " stored event(s) that are not JSON objects");
    }
    return events;
}

void AnalyticsQueue::DropThrough(int64_t lastSeq) {
    if (!db_) return;
    walMarker_.Writing();
    sqlite3_reset(dropThrough_);
    sqlite3_bind_int64(dropThrough_, 1, lastSeq);
    if (sqlite3_step(dropThrough_) != SQLITE_DONE) {
        Failed("delete delivered events from", "");
    } else {
        size_ -= std::min(size_, static_cast<size_t>(sqlite3_changes(db_)));
        walMarker_.Written();
    }
    sqlite3_reset(dropThrough_);
}

void AnalyticsQueue::DeleteOne(int64_t seq) {
    walMarker_.Writing();
    sqlite3_reset(deleteOne_);
    sqlite3_bind_int64(deleteOne_, 1, seq);
    if (sqlite3_step(deleteOne_) == SQLITE_DONE) {
        if (sqlite3_changes(db_) > 0 && size_ > 0) --size_;
        walMarker_.Written();
    }
    sqlite3_reset(deleteOne_);
}

int AnalyticsQueue::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

void AnalyticsQueue::Failed(const std::string& what, const std::string& consequence) {
    if (failureLogged_) return;
    failureLogged_ = true;
    log_.StorageError("Analytics queue: cannot " + what + " " +
                      (path_.empty() ? std::string("memory") : path_) + " (" +
                      (db_ ? sqlite3_errmsg(db_) : "no database") + ")" + consequence);
}

}  // namespace kr
