// The analytics queue on whatever it finds on disk. The first byte of an input says what the rest is:
// 0 an older JSON-lines queue file to take over, 1 the text of one stored event, 2 the queue database
// file itself. The queue opens (or moves the file aside, or keeps to memory), takes a new event, and every
// event it hands out for delivery is a JSON object carrying its own identity; never a crash.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_scratch.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "sdk/analytics_queue.h"

namespace {

// A queue database holding `body` as its one event, written as the queue's own schema has it.
void WriteDatabaseWithEvent(const std::string& path, const std::string& body) {
    kr::Trace trace;
    kr::Log log{trace};
    { kr::AnalyticsQueue(path, log).Load(); }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) __builtin_trap();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO events (body) VALUES (?)", -1, &insert, nullptr);
    sqlite3_bind_text(insert, 1, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = kr::fuzz::FreshDataDirectory();
    const std::string database = dir + "/analytics.db", legacy = dir + "/analytics_queue.jsonl";
    const int kind = size > 0 ? data[0] % 3 : 0;
    const std::string rest = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : "";
    if (kind == 0) kr::fuzz::WriteWhole(legacy, reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    if (kind == 1) WriteDatabaseWithEvent(database, rest);
    if (kind == 2) kr::fuzz::WriteWhole(database, reinterpret_cast<const uint8_t*>(rest.data()), rest.size());

    kr::Trace trace;
    kr::Log log{trace};
    kr::AnalyticsQueue queue(database, log);
    queue.Load(legacy);
    queue.Append({{"kind", "custom"}, {"name", "PlayBtnPressed"}});
    for (const auto& event : queue.Front(1000)) {
        nlohmann::json read;
        std::string error;
        if (!kr::ReadJson(event.json, read, error) || !read.is_object()) __builtin_trap();
        if (read.value("id", "") != queue.installId() + "-" + std::to_string(event.seq)) __builtin_trap();
    }
    if (queue.empty()) __builtin_trap();
    return 0;
}
