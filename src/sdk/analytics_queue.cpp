#include "sdk/analytics_queue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/log.h"

namespace kr {

namespace {

// Writes all of `text` to `fd` and flushes it to the disk. False on any failure.
bool WriteDurably(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return ::fsync(fd) == 0;
}

// One queued event: a JSON object with a whole-number "seq".
bool IsEvent(const nlohmann::json& j) {
    return j.is_object() && j.contains("seq") && j["seq"].is_number_unsigned();
}

}  // namespace

AnalyticsQueue::AnalyticsQueue(std::string path, Log& log) : path_(std::move(path)), log_(log) {}

void AnalyticsQueue::Load() {
    if (path_.empty()) return;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;  // no queue yet
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::istringstream lines(all);
    std::string line;
    size_t skipped = 0;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded() || !IsEvent(event)) {
            ++skipped;
            continue;
        }
        nextSequence_ = std::max(nextSequence_, event["seq"].get<uint64_t>() + 1);
        events_.push_back(std::move(event));
    }
    const bool cutShort = !all.empty() && all.back() != '\n';
    if (skipped > 0)
        log_.Error("Analytics queue: skipped " + std::to_string(skipped) + " unreadable line(s) in " + path_ +
                   ", kept " + std::to_string(events_.size()) + " event(s)");
    if (skipped > 0 || cutShort) Rewrite();
}

void AnalyticsQueue::Append(nlohmann::json event) {
    event["seq"] = nextSequence_++;
    const std::string line = event.dump() + "\n";
    events_.push_back(std::move(event));
    if (path_.empty()) return;
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && WriteDurably(fd, line);
    if (fd >= 0) ::close(fd);
    if (!ok) WriteFailed("append to");
}

std::vector<nlohmann::json> AnalyticsQueue::Front(size_t count) const {
    count = std::min(count, events_.size());
    return {events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(count)};
}

void AnalyticsQueue::Drop(size_t count) {
    count = std::min(count, events_.size());
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(count));
    if (!path_.empty() && !Rewrite()) WriteFailed("rewrite");
}

bool AnalyticsQueue::Rewrite() {
    std::string text;
    for (const auto& e : events_) text += e.dump() + "\n";
    const std::string temp = path_ + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteDurably(fd, text);
    ::close(fd);
    if (!ok || std::rename(temp.c_str(), path_.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

void AnalyticsQueue::WriteFailed(const std::string& what) {
    if (writeFailureLogged_) return;
    writeFailureLogged_ = true;
    log_.Error("Analytics queue: cannot " + what + " " + path_ + " (" + std::strerror(errno) +
               "); events are kept in memory for this run");
}

}  // namespace kr
