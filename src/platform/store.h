#pragma once
// The persistent key-value store: typed int, float and string values under string keys.
// Reads come from memory. Writes are kept in memory at once and committed to disk by Commit(), which the
// engine calls at the end of every frame, so every write is durable before its frame ends.
// A key never written reads as 0 (or ""), and so does a key read with another type than it was written.
#include <string>
#include <string_view>

namespace kr {

class Store {
public:
    virtual ~Store() = default;
    virtual int GetInt(std::string_view key) const = 0;
    virtual float GetFloat(std::string_view key) const = 0;
    virtual std::string GetString(std::string_view key) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Makes every write so far durable. A failure is logged once; the values stay in memory.
    virtual void Commit() = 0;

    // The process's current store, which static facades such as _ProgressPrefs use. The engine installs
    // its store here when it starts and clears it when it ends; with none installed, reads give 0 and
    // writes go nowhere.
    static Store* Current();
    static void SetCurrent(Store* store);
};

}  // namespace kr
