#include "engine/io/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/io/scratch_directory.h"
#include "platform/log.h"
#include "platform/private_files.h"
#include "platform/trace.h"
#include "platform/wal_owner.h"

namespace kr {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Codes by which SQLite says the file itself is bad, as opposed to unreachable or unwritable.
bool IsCorruptCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Codes by which SQLite says a write was refused (no space, quota, read-only, rights, I/O), as opposed to
// a bad file or another process holding it.
bool IsWriteFailureCode(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return true;
        default:
            return false;
    }
}

// A reason fit for one log line: SQLite's messages can quote names out of the file, newlines included.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

// Why the file (or the -wal SQLite must write beside it) cannot be written although it exists; empty when
// it can. A read-only mount, an immutable file and missing write rights all land here.
std::string WhyUnwritable(const std::string& path) {
    for (const std::string& file : {path, path + "-wal"}) {
        if (file != path && !Exists(file)) continue;
        int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            return BaseName(file) + ": " + std::strerror(errno);
    }
    const std::string dir = std::filesystem::path(path).parent_path().string();
    if (::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) != 0)
        return "its directory: " + std::string(std::strerror(errno));
    return {};
}

}  // namespace

// The statements every commit reuses.
struct SqliteStore::Statements {
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, erase}) sqlite3_finalize(s);
    }
};

namespace {

// Runs a statement without parameters to its end; the first column of the first row goes to `first`.
int RunSql(sqlite3* db, const char* sql, std::string* first = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool gotFirst = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && !gotFirst) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *first = text ? reinterpret_cast<const char*>(text) : "";
            gotFirst = true;
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

SqliteStore::SqliteStore(Log& log, Trace& trace) : log_(log), trace_(trace) {}

std::unique_ptr<SqliteStore> SqliteStore::InMemory(Log& log, Trace& trace) {
    return std::unique_ptr<SqliteStore>(new SqliteStore(log, trace));
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& dataDir, Log& log, Trace& trace) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(log, trace));
    if (dataDir.empty()) {
        log.StorageError("Store: no data directory given; progress is kept in memory only");
        return store;
    }
    store->path_ = dataDir + "/store.db";
    const std::string& path = store->path_;

    std::string folderError;
    if (!CreatePrivateDirectories(dataDir, &folderError)) {
        log.StorageError("Store: cannot write " + path + " (" + OneLine(folderError) +
                         "); progress is kept in memory only");
        return store;
    }

    // A -wal that stays beside the file although it is not its own must not be replayed: read a copy.
    const bool withWal = store->SetAsideForeignWal();
    std::string reason;
    bool corrupt = false;
    if (withWal && store->Attach(path, &reason, &corrupt)) return store;
    if (!corrupt) {
        std::string unwritable = Exists(path) ? WhyUnwritable(path) : std::string();
        // A full disk, a quota or an I/O error refuses the first write although every right is there.
        if (unwritable.empty() && Exists(path) && IsWriteFailureCode(store->attachFailure_))
            unwritable = reason;
        if (!withWal) unwritable = "a -wal that is not its own stays beside it";
        if (!unwritable.empty() && store->ReadCopy(withWal, &reason, &corrupt)) {
            log.StorageError("Store: " + path + " can be read but not written (" + OneLine(unwritable) +
                             "); playing on, but progress will not be saved");
            return store;
        }
    }
    if (!corrupt) {
        log.StorageError("Store: cannot write " + path + " (" + OneLine(reason) +
                         "); progress is kept in memory only");
        return store;
    }

    // The file is not a usable store: keep it for whoever wants to look at it, and begin a new one.
    reason = OneLine(reason);
    std::string aside, moveError;
    if (!MoveAside(path, {"", "-wal", "-shm"}, &aside, &moveError)) {
        log.StorageError("Store: " + BaseName(path) + " was unreadable (" + reason +
                         ") and could not be moved aside (" + OneLine(moveError) +
                         "); progress is kept in memory only");
        return store;
    }
    store->values_.clear();
    std::string freshReason;
    if (!store->Attach(path, &freshReason, &corrupt)) {
        log.StorageError("Store: " + BaseName(path) + " was unreadable (" + reason + "); moved aside to " +
                         BaseName(aside) + "; cannot write a new one (" + OneLine(freshReason) +
                         "); progress is kept in memory only");
        return store;
    }
    log.StorageError("Store: " + BaseName(path) + " was unreadable (" + reason + "); moved aside to " +
                     BaseName(aside) + "; starting with an empty store");
    return store;
}

bool SqliteStore::SetAsideForeignWal() {
    std::string why;
    if (CheckWalOwner(path_, &why) != WalOwner::Foreign) return true;
    std::string aside, moveError;
    if (MoveAside(path_, {"-wal", "-shm"}, &aside, &moveError)) {
        log_.StorageError("Store: " + BaseName(path_) + "-wal does not belong to " + BaseName(path_) + " (" +
                          why + "); moved aside to " + BaseName(aside));
        return true;
    }
    log_.StorageError("Store: " + BaseName(path_) + "-wal does not belong to " + BaseName(path_) + " (" +
                      why + ") and could not be moved aside (" + OneLine(moveError) + "); it is not read");
    return false;
}

bool SqliteStore::ReadCopy(bool withWal, std::string* reason, bool* corrupt) {
    ScratchDirectory scratch("kennelrun-store");
    if (scratch.path().empty()) return false;
    const std::string copy = scratch.path() + "/store.db";
    std::error_code ec;
    for (const char* suffix : {"", "-wal"}) {
        if (ec || (*suffix && (!withWal || !Exists(path_ + suffix)))) continue;
        // The copies take the originals' modes: make them the reader's own to write.
        std::filesystem::copy_file(path_ + suffix, copy + suffix, ec);
        if (!ec)
            std::filesystem::permissions(
                copy + suffix, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    }
    if (ec) {
        *reason = "cannot copy it to read it: " + ec.message();
        return false;
    }
    if (!Attach(copy, reason, corrupt)) return false;
    // The values stay; the copy goes with the scratch directory, and writes from now on stay in memory.
    Detach();
    return true;
}

bool SqliteStore::Attach(const std::string& file, std::string* reason, bool* corrupt) {
    attachFailure_ = SQLITE_OK;
    std::string kind, why;
    int rc = OpenExclusive(file);
    if (rc == SQLITE_OK) rc = CheckFile(&kind, &why);
    const bool fresh = kind.empty();
    const bool newFile = rc == SQLITE_OK && EmptyDatabase(db_);
    if (rc == SQLITE_OK) rc = SetUpJournal(fresh, newFile);
    if (rc == SQLITE_OK) rc = MarkIdentity(fresh);
    if (rc == SQLITE_OK && newFile) rc = SyncNormally(db_);
    if (rc == SQLITE_OK) rc = LoadValues();
    if (rc == SQLITE_OK) rc = PrepareStatements();
    if (rc != SQLITE_OK) {
        attachFailure_ = rc;
        *corrupt = IsCorruptCode(rc);
        *reason = !why.empty() ? why : db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Detach();
        return false;
    }
    *corrupt = false;
    // A good file: closing checkpoints and tidies the -wal away as usual.
    KeepWalOnClose(false);
    return true;
}

int SqliteStore::OpenExclusive(const std::string& file) {
    // Made private before SQLite creates it: its -wal and -shm then take the same mode.
    CreatePrivateFile(file);
    int rc = sqlite3_open_v2(file.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db_, 1);
    // Until the file has passed its checks, closing must leave its -wal alone: by default SQLite checkpoints
    // and deletes it on close, which would destroy what a bad file's companion holds before it is moved
    // aside.
    KeepWalOnClose(true);
    // Only another process on the same file could hold the lock; do not stall a frame long for it.
    sqlite3_busy_timeout(db_, 250);
    // The one connection keeps its locks until it closes: no lock calls per commit and no shared-memory
    // index (set before the first read, so WAL never maps the -shm). A second process opening the same
    // store meanwhile gets "database is locked" and runs in memory, instead of writing beside this one.
    return RunSql(db_, "PRAGMA locking_mode=EXCLUSIVE");
}

void SqliteStore::KeepWalOnClose(bool keep) {
    int persist = keep ? 1 : 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, persist, nullptr);
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
}

// Checks first, reading only, so a file that fails them is moved aside as it was found. The first
// statement reads the file header: a file that is not a database fails here.
int SqliteStore::CheckFile(std::string* kind, std::string* why) {
    int rc;
    std::string check;
    if ((rc = RunSql(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) return rc;
    if (check != "ok") {
        *why = "quick_check: " + check;
        return SQLITE_CORRUPT;
    }

    // The table: refused when something else stands under its name, created (in SetUpJournal) when missing.
    if ((rc = RunSql(db_, "SELECT type FROM sqlite_master WHERE name = 'kv'", kind)) != SQLITE_OK) return rc;
    if (kind->empty()) return SQLITE_OK;
    if (*kind != "table") {
        *why = "kv is a " + *kind + ", not a table";
        return SQLITE_CORRUPT;
    }
    sqlite3_stmt* info = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(kv)", -1, &info, nullptr)) != SQLITE_OK) return rc;
    std::vector<std::string> columns;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
        auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(info, col);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        // name, declared type, not-null, primary key
        columns.push_back(text(1) + " " + text(2) + " " + text(3) + " " + text(5));
    }
    sqlite3_finalize(info);
    if (rc != SQLITE_DONE) return rc;
    // (A WITHOUT ROWID table reports its key NOT NULL; one made with a rowid does not.)
    bool shaped = columns.size() == 3 && (columns[0] == "key TEXT 0 1" || columns[0] == "key TEXT 1 1") &&
                  columns[1] == "type INTEGER 1 0" && columns[2].rfind("value ", 0) == 0 &&
                  columns[2].substr(columns[2].size() - 2) == " 0";
    if (!shaped) {
        *why = "table kv has the wrong shape";
        return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

int SqliteStore::SetUpJournal(bool fresh, bool newFile) {
    int rc;
    // A new file gets small pages: a commit appends one page per changed b-tree page to the -wal, and a
    // store of a few hundred short rows has no use for 4 KiB ones (a third less time per commit). Every
    // commit appends to the -wal without waiting for the disk; a checkpoint now and then syncs it.
    if ((rc = SetUpWal(db_, newFile)) != SQLITE_OK) return rc;
    // WITHOUT ROWID: the key's b-tree is the table, so a write changes one b-tree instead of two.
    if (fresh)
        return RunSql(db_,
                      "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID");
    return SQLITE_OK;
}

// The database's identity in its header, and a copy of the header page in every -wal begun: the open
// checks of a later run tell a -wal of this database from a foreign one by it (wal_owner.h). SQLite's
// own checkpoints are off: ours (in Commit) begin each new -wal with that page.
int SqliteStore::MarkIdentity(bool fresh) {
    int rc;
    if ((rc = walMarker_.Begin(db_)) != SQLITE_OK) return rc;
    // A new file gets its header, identity included, on disk at once: until then its -wal would sit beside
    // an empty file and read as foreign.
    if (fresh) return walMarker_.Checkpoint();
    return SQLITE_OK;
}

// Everything into memory: reads never touch the disk afterwards.
int SqliteStore::LoadValues() {
    int rc;
    sqlite3_stmt* load = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &load, nullptr)) != SQLITE_OK)
        return rc;
    values_.clear();
    while ((rc = sqlite3_step(load)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(load, 0));
        if (!key) continue;
        std::string k(key, static_cast<size_t>(sqlite3_column_bytes(load, 0)));
        Entry e;
        switch (sqlite3_column_int(load, 1)) {
            case static_cast<int>(Type::Int):
                e.type = Type::Int;
                e.i = sqlite3_column_int64(load, 2);
                break;
            case static_cast<int>(Type::Float):
                e.type = Type::Float;
                e.f = sqlite3_column_double(load, 2);
                break;
            case static_cast<int>(Type::String): {
                e.type = Type::String;
                const unsigned char* t = sqlite3_column_text(load, 2);
                if (t)
                    e.s.assign(reinterpret_cast<const char*>(t),
                               static_cast<size_t>(sqlite3_column_bytes(load, 2)));
                break;
            }
            default:
                continue;  // a row this version does not know: it reads as absent
        }
        values_[std::move(k)] = std::move(e);
    }
    sqlite3_finalize(load);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int SqliteStore::PrepareStatements() {
    int rc;
    statements_ = std::make_unique<Statements>();
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } prepared[] = {
        {&statements_->begin, "BEGIN IMMEDIATE"},
        {&statements_->commit, "COMMIT"},
        {&statements_->rollback, "ROLLBACK"},
        {&statements_->upsert,
         "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&statements_->erase, "DELETE FROM kv WHERE key = ?1"},
    };
    for (auto& p : prepared)
        if ((rc = sqlite3_prepare_v2(db_, p.sql, -1, p.stmt, nullptr)) != SQLITE_OK) return rc;
    return SQLITE_OK;
}

void SqliteStore::Detach() {
    statements_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqliteStore::~SqliteStore() {
    Commit();
    Detach();
}

const SqliteStore::Entry* SqliteStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int SqliteStore::GetInt(std::string_view key) const {
    const Entry* e = Find(key);
    if (!e || e->type != Type::Int) return 0;
    if (e->i > INT_MAX) return INT_MAX;
    if (e->i < INT_MIN) return INT_MIN;
    return static_cast<int>(e->i);
}

float SqliteStore::GetFloat(std::string_view key) const {
    const Entry* e = Find(key);
    return e && e->type == Type::Float ? static_cast<float>(e->f) : 0.0f;
}

std::string SqliteStore::GetString(std::string_view key) const {
    const Entry* e = Find(key);
    return e && e->type == Type::String ? e->s : std::string();
}

bool SqliteStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void SqliteStore::Put(std::string_view key, Entry entry) {
    if (db_) {
        auto it = pending_.find(key);
        if (it == pending_.end())
            pending_.emplace(std::string(key), entry);
        else
            it->second = entry;
    }
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(entry));
    else
        it->second = std::move(entry);
}

void SqliteStore::SetInt(std::string_view key, int value) {
    trace_.Emit("store set " + Trace::Quote(key) + " " + std::to_string(value));
    Entry e;
    e.type = Type::Int;
    e.i = value;
    Put(key, std::move(e));
}

void SqliteStore::SetFloat(std::string_view key, float value) {
    trace_.Emit("store set " + Trace::Quote(key) + " " + Trace::Number(value));
    Entry e;
    e.type = Type::Float;
    e.f = value;
    Put(key, std::move(e));
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    trace_.Emit("store set " + Trace::Quote(key) + " " + Trace::Quote(value));
    Entry e;
    e.type = Type::String;
    e.s = std::string(value);
    Put(key, std::move(e));
}

void SqliteStore::DeleteKey(std::string_view key) {
    trace_.Emit("store delete " + Trace::Quote(key));
    if (db_) {
        auto it = pending_.find(key);
        if (it == pending_.end())
            pending_.emplace(std::string(key), std::nullopt);
        else
            it->second = std::nullopt;
    }
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void SqliteStore::Commit() {
    if (!db_ || pending_.empty()) return;
    walMarker_.Writing();
    Statements& s = *statements_;
    auto run = [&](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    };

    bool ok = run(s.begin);
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        const std::string& key = it->first;
        if (!it->second) {
            sqlite3_bind_text(s.erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = run(s.erase);
            continue;
        }
        const Entry& e = *it->second;
        sqlite3_bind_text(s.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(s.upsert, 2, static_cast<int>(e.type));
        switch (e.type) {
            case Type::Int:
                sqlite3_bind_int64(s.upsert, 3, e.i);
                break;
            case Type::Float:
                sqlite3_bind_double(s.upsert, 3, e.f);
                break;
            case Type::String:
                sqlite3_bind_text(s.upsert, 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_STATIC);
                break;
        }
        ok = run(s.upsert);
    }
    if (ok) ok = run(s.commit);
    if (ok) {
        pending_.clear();
        walMarker_.Written();
        return;
    }

    // Disk full, read-only, locked by another process: keep the values and try again at the next commit.
    std::string why = OneLine(sqlite3_errmsg(db_));
    if (!sqlite3_get_autocommit(db_)) run(s.rollback);
    if (!commitFailureLogged_) {
        commitFailureLogged_ = true;
        log_.StorageError("Store: cannot save to " + path_ + " (" + why +
                          "); values are kept in memory and saved at the next commit that succeeds");
    }
}

}  // namespace kr
