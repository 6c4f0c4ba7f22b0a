/*
 * Keeps the consent answer as one line of text. Read checks every field before using it and
 * otherwise returns the defaults; Write fills a sibling file and renames it into place, and its
 * failures go through Failed, which logs the first of a run and returns false.
 */
#include "sdk/consent_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/private_files.h"

namespace kr {

std::string ConsentFile::PathIn(const std::string& dataDir) {
    if (dataDir.empty()) return "";
    return (std::filesystem::path(dataDir) / "consent_status").string();
}

StoredConsent ConsentFile::Read() const {
    StoredConsent stored;
    if (path_.empty()) return stored;
    std::ifstream in(path_);
    if (!in) return stored;  // never written: nothing decided yet
    std::string statusWord, personalizedWord;
    int status = -1, personalized = -1;
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line);
    fields >> statusWord >> status >> personalizedWord >> personalized;
    // Checked before the cast below, so a number outside 0 to 3 never becomes a ConsentStatus.
    // "status 2 personalized 1" passes; "status 4 personalized 1" or a line cut short gives the
    // defaults.
    if (!fields || statusWord != "status" || personalizedWord != "personalized" || status < 0 || status > 3 ||
        (personalized != 0 && personalized != 1)) {
        log_.Error("Consent module: " + path_ + " is damaged; the consent will be asked for again");
        return stored;
    }
    stored.status = static_cast<ConsentStatus>(status);
    stored.personalized = personalized == 1;
    return stored;
}

bool ConsentFile::Write(const StoredConsent& consent) const {
    if (path_.empty()) return true;
    const std::string temporary = path_ + ".new";
    {
        std::FILE* out = OpenPrivateFile(temporary, "w");
        if (!out) return Failed("cannot write " + temporary);
        const bool written = std::fprintf(out, "status %d personalized %d\n",
                                          static_cast<int>(consent.status), consent.personalized ? 1 : 0) > 0;
        // fclose flushes the buffered text, so a full disk may show only here. It stands first in
        // the condition so that the file is closed even when fprintf failed.
        if (std::fclose(out) != 0 || !written) return Failed("cannot write " + temporary);
    }
    std::error_code ec;
    // The error_code overload reports a failure instead of throwing.
    std::filesystem::rename(temporary, path_, ec);
    if (ec) return Failed("cannot replace " + path_ + " (" + ec.message() + ")");
    writeFailureLogged_ = false;
    return true;
}

bool ConsentFile::Failed(const std::string& what) const {
    // Every answer and every change writes the file again: one line says it, not one per write.
    if (!writeFailureLogged_)
        log_.StorageError("Consent module: " + what + "; the consent lasts for this run only");
    writeFailureLogged_ = true;
    return false;
}

}  // namespace kr
