#pragma once
// The analytics stand-in's outbox: events as JSON lines in one file, so nothing is lost while offline or
// across a crash. An append reaches the disk (fsync) before it returns; taking delivered events off the
// front rewrites the file to a temporary name and renames it over the old one, so a crash leaves either
// the old queue or the new one, never half of either.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kr {

class Log;

class AnalyticsQueue {
public:
    // `path` empty: the queue lives in memory only (no data directory).
    AnalyticsQueue(std::string path, Log& log);

    // Reads the file. An unreadable line (corrupt, or cut short by a crash) is skipped with one log line
    // for the whole file; the other events are kept, and the file is rewritten without the bad lines so a
    // later append does not run on from a cut line.
    void Load();
    // Adds an event at the end and makes it durable. A failed write is logged once per run; the event stays
    // in memory and goes out with the others.
    void Append(nlohmann::json event);
    // The first `count` events (fewer when the queue is shorter).
    std::vector<nlohmann::json> Front(size_t count) const;
    // Takes the first `count` events off, on disk as well.
    void Drop(size_t count);

    size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }
    // The number the next event gets: one above the highest ever seen in the file.
    uint64_t nextSequence() const { return nextSequence_; }

private:
    bool Rewrite();
    void WriteFailed(const std::string& what);

    std::string path_;
    Log& log_;
    std::vector<nlohmann::json> events_;
    uint64_t nextSequence_ = 1;
    bool writeFailureLogged_ = false;
};

}  // namespace kr
