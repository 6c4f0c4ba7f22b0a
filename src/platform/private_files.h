#pragma once
// The player's own files (progress, the install id, the consent answer, the log, screenshots, caches): made
// readable and writable by the player only (folders 0700, files 0600), whatever the umask. Files and
// folders that already exist keep their modes.
#include <cstdio>
#include <string>

namespace kr {

// Creates `path` and every missing folder above it, each 0700. False, with the reason, when it is not a
// folder afterwards.
bool CreatePrivateDirectories(const std::string& path, std::string* error);
// fopen with mode "a", "w", "ab" or "wb", a new file made 0600; null with errno set on failure.
std::FILE* OpenPrivateFile(const std::string& path, const char* mode);
// Makes an empty `path` (0600) when there is none, so that a library that creates files with default
// modes (SQLite: its -wal and -shm copy the database's) opens one that is already private.
void CreatePrivateFile(const std::string& path);

}  // namespace kr
