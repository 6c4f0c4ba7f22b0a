// The store's open checks on any store.db and store.db-wal: the store opens (on the file, in memory, or on
// a fresh file after moving the bad one aside), keeps working and closes, never a crash. The first four
// bytes of an input say where the database ends and its -wal begins.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/io/sqlite_store.h"
#include "fuzz_scratch.h"
#include "platform/log.h"
#include "platform/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = kr::fuzz::FreshDataDirectory();

    size_t dbBytes = size;
    if (size >= 4) {
        const uint32_t split =
            uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
        data += 4;
        size -= 4;
        dbBytes = split % (size + 1);
    }
    kr::fuzz::WriteWhole(dir + "/store.db", data, dbBytes);
    if (dbBytes < size) kr::fuzz::WriteWhole(dir + "/store.db-wal", data + dbBytes, size - dbBytes);

    kr::Trace trace;
    kr::Log log{trace};
    {
        auto store = kr::SqliteStore::Open(dir, log, trace);
        const int level = store->GetInt("Level") == 8 ? 1 : 8;
        store->SetInt("Level", level);
        store->SetString("Name", store->GetString("Name") + "x");
        store->Commit();
        if (store->GetInt("Level") != level) __builtin_trap();
    }
    return 0;
}
