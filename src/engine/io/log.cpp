#include "platform/log.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/private_files.h"
#include "platform/trace.h"

namespace kr {

namespace {

// "YYYY-MM-DD HH:MM:SS" of the local time; formatted once per second, not once per line.
const char* Timestamp() {
    static thread_local std::time_t cachedSecond = -1;
    static thread_local char cached[32];
    std::time_t now = std::time(nullptr);
    if (now != cachedSecond) {
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(cached, sizeof cached, "%Y-%m-%d %H:%M:%S", &tm);
        cachedSecond = now;
    }
    return cached;
}

}  // namespace

Log::~Log() {
    // What is still buffered goes out now: a device that refuses it is said here, on the terminal only,
    // as nothing else of the run is left to carry the line.
    if (!file_) return;
    const bool flushed = std::fflush(file_) == 0;
    const int err = errno;
    const bool closed = std::fclose(file_) == 0;
    if (!flushed || !closed)
        std::fprintf(stderr, "ERROR Log: cannot write %s (%s); the last log lines were not kept on disk\n",
                     path_.c_str(), std::strerror(flushed ? errno : err));
}

bool Log::OpenFile(const std::string& path, size_t maxBytes) {
    std::FILE* f = OpenPrivateFile(path, "a");
    if (!f) {
        StorageError("Log: cannot write " + path + " (" + std::strerror(errno) +
                     "); log lines are not kept on disk");
        return false;
    }
    if (file_) std::fclose(file_);
    file_ = f;
    // A line written every frame must stay cheap: a large buffer, flushed when full, on errors and at the
    // end.
    std::setvbuf(file_, nullptr, _IOFBF, 64 * 1024);
    path_ = path;
    maxBytes_ = maxBytes;
    std::fseek(file_, 0, SEEK_END);
    long size = std::ftell(file_);
    written_ = size > 0 ? static_cast<size_t>(size) : 0;
    return true;
}

void Log::Info(std::string_view text) { Write("info", text, false); }

void Log::Debug(std::string_view text) { Write("info", text, false, debugToFile_); }

void Log::Error(std::string_view text) { Write("error", text, false); }

void Log::StorageError(std::string_view text) { Write("error", text, true); }

void Log::Write(const char* level, std::string_view text, bool toTerminal, bool toFile) {
    std::string line = "log ";
    line += level;
    line += ' ';
    line += text;
    trace_.Emit(std::move(line));

    const bool error = level[0] == 'e';
    const char* upper = error ? "ERROR" : "INFO";
    // Only errors reach the terminal: some informational lines are written every frame.
    if ((echo_ && error) || toTerminal)
        std::fprintf(stderr, "%s %.*s\n", upper, static_cast<int>(text.size()), text.data());
    if (file_ && toFile) WriteFile(upper, text, error);
}

void Log::WriteFile(const char* upper, std::string_view text, bool error) {
    const char* stamp = Timestamp();
    size_t lineBytes = std::strlen(stamp) + 1 + std::strlen(upper) + 1 + text.size() + 1;
    if (maxBytes_ > 0 && written_ > 0 && written_ + lineBytes > maxBytes_) {
        // Rotate: the full file becomes path.1 (replacing the older one) and a new file begins. Closing
        // writes out the buffer, which may fail as any write does.
        std::FILE* full = file_;
        file_ = nullptr;
        if (std::fclose(full) != 0) return FileFailed("cannot write", errno);
        std::rename(path_.c_str(), (path_ + ".1").c_str());
        file_ = OpenPrivateFile(path_, "w");
        written_ = 0;
        if (!file_) return FileFailed("cannot begin", errno);
        std::setvbuf(file_, nullptr, _IOFBF, 64 * 1024);
    }
    // Every step is checked: a buffered write fails only when the buffer goes out, at some later line.
    bool ok =
        std::fprintf(file_, "%s %s %.*s\n", stamp, upper, static_cast<int>(text.size()), text.data()) >= 0;
    if (ok && error) ok = std::fflush(file_) == 0;
    if (!ok || std::ferror(file_)) return FileFailed("cannot write", errno);
    written_ += lineBytes;
}

void Log::FileFailed(const char* doing, int err) {
    if (err == 0) err = EIO;
    if (file_) std::fclose(file_);
    file_ = nullptr;
    StorageError(std::string("Log: ") + doing + " " + path_ + " (" + std::strerror(err) +
                 "); log lines are no longer kept on disk");
}

}  // namespace kr
