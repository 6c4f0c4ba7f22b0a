#pragma once
// The engine log: informational and error lines. Each line goes to the trace ("log info TEXT") and to a
// size-capped file in the data directory. Writing a line every frame stays cheap (buffered file output).
#include <cstdio>
#include <string>
#include <string_view>

namespace kr {

class Trace;

class Log {
public:
    explicit Log(Trace& trace) : trace_(trace) {}
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Opens (appends to) `path`; when the file passes `maxBytes` it is renamed to path + ".1" and a new one
    // begun. Returns false, and keeps logging to the trace only, when the file cannot be opened. A file
    // that cannot be opened or later cannot be written (a directory, an immutable file, a full disk) is
    // reported once as a storage error.
    bool OpenFile(const std::string& path, size_t maxBytes = 1 << 20);
    void Info(std::string_view text);
    // An informational line written every frame: in the trace as "log info TEXT" like any other, in the
    // file only while debug lines are switched on (off by default), so it never crowds the capped file.
    void Debug(std::string_view text);
    void SetDebugToFile(bool on) { debugToFile_ = on; }
    void Error(std::string_view text);
    // An error about saved data (the store, the log file): it also reaches the terminal in every mode, so a
    // player learns that something is not being kept even when only the trace or the file would show it.
    void StorageError(std::string_view text);
    // Error lines also echo to stderr when set (the windowed game sets it); informational lines stay in
    // the file and the trace, as some are written every frame.
    void SetEcho(bool echo) { echo_ = echo; }

private:
    void Write(const char* level, std::string_view text, bool toTerminal, bool toFile = true);
    void WriteFile(const char* upper, std::string_view text, bool error);
    // Reports that the file cannot be written, once, and writes no more to it.
    void FileFailed(const char* doing, int err);
    Trace& trace_;
    std::FILE* file_ = nullptr;
    std::string path_;
    size_t maxBytes_ = 0;
    size_t written_ = 0;
    bool echo_ = false;
    bool debugToFile_ = false;
};

}  // namespace kr
