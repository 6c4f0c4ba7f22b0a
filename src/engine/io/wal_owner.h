#pragma once
// Whether a store's -wal belongs to the database beside it, read before SQLite opens either (SQLite would
// replay any well-formed -wal into whatever database it finds). The store gives every database an identity
// in its header (`application_id`, nonzero) and writes the header page at the start of every -wal it
// begins, so a -wal of ours always carries, in its committed frames, a copy of page 1 with that identity.
#include <cstdint>
#include <string>

namespace kr {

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
