#pragma once
// The settings: built-in defaults for the device and service keys, overridden by the --config file (one
// JSON object) and by the scenario command `setting KEY VALUE`. A key that names a settable public field
// of a registered type sets that field on every component of the type as it is created (ApplyTo).
// Bad input is refused whole, with one line naming the file, the key and the reason: nothing half-applied.
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace kr {

class Component;
class Log;

class Settings {
public:
    Settings();

    // Reads one JSON object from `path` and applies every key, or (on any problem) none and sets `error`
    // to one line: `PATH: key "trafficCars": expected an integer`.
    bool LoadFile(const std::string& path, std::string* error);
    // One key, checked as a key of the file is; `error` reads `key "K": REASON`.
    bool Set(const std::string& key, const nlohmann::json& value, std::string* error);

    // The value of a string (or integer) key; "" (or 0) when it has another type or none.
    std::string GetString(const std::string& key) const;
    int GetInt(const std::string& key) const;
    // The value under `key`, or null when neither a default nor a setting gives one.
    const nlohmann::json* Find(const std::string& key) const;

    // Sets every public field of c's type that a setting names. An enumeration named by a value name the
    // enumeration does not have is only found here; it is skipped with one error line (when a log is set).
    void ApplyTo(Component& c) const;
    void SetLog(Log* log) { log_ = log; }

    // True for the keys the device and the services read (packageIdentifier, storeAddress, ...).
    static bool IsServiceKey(const std::string& key);

private:
    // Why `value` cannot go under `key`; empty when it can.
    static std::string Check(const std::string& key, const nlohmann::json& value);

    std::map<std::string, nlohmann::json> values_;  // the defaults, then what was given
    std::set<std::string> explicit_;                // keys given by the file or Set (not defaults only)
    mutable std::set<std::string> reported_;        // TYPE.FIELD pairs whose refusal was logged
    Log* log_ = nullptr;
};

}  // namespace kr
