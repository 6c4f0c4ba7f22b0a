#pragma once
// Where the consent stand-in keeps the player's answer across runs: a small text file of its own in the
// data directory ("consent_status"), apart from the game's store, as a real consent module keeps its own
// storage. One line: "status N personalized 0|1". Written to a temporary file and renamed over the old
// one, so a crash leaves either the old answer or the new one.
#include <string>

#include "platform/ads.h"

namespace kr {

class Log;

struct StoredConsent {
    ConsentStatus status = ConsentStatus::Unknown;
    bool personalized = true;
};

class ConsentFile {
public:
    // `path` empty: nothing is read or written (the answer lasts for the run).
    ConsentFile(std::string path, Log& log) : path_(std::move(path)), log_(log) {}

    // The stored answer; a missing file gives the defaults, a damaged one too (with one error line).
    StoredConsent Read() const;
    // False when it cannot be written; the answer then lasts for the run only. The first failure is logged
    // (one storage error line), later ones only after a write has succeeded again.
    bool Write(const StoredConsent& consent) const;

    static std::string PathIn(const std::string& dataDir);

private:
    bool Failed(const std::string& what) const;
    std::string path_;
    Log& log_;
    mutable bool writeFailureLogged_ = false;
};

}  // namespace kr
