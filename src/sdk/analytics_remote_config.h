#pragma once
// Remote values of the analytics stand-in. Two sources: values a scenario gives (`remote KEY VALUE`),
// which become available 1 s of real time after the first request, and otherwise the JSON object (key →
// value) at the remote-config address, fetched by GET. Values are kept as text: a JSON string as it is,
// any other JSON value in its JSON form (true, 3, 0.5). Once values are available they stay for the run.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kr {

class Log;
class Web;
struct WebRequest;

class AnalyticsRemoteConfig {
public:
    AnalyticsRemoteConfig(Web& web, Log& log) : web_(web), log_(log) {}

    // A scripted value; from the first one on, the scripted values are the only source.
    void SetScripted(const std::string& key, const std::string& value) { scripted_[key] = value; }
    void SetAddress(std::string url) { address_ = std::move(url); }

    // Queues `onAvailable` and starts a fetch when none is under way. `now`: real seconds. Runs it at once
    // when values are already in. With no source at all nothing is queued: no values will ever come.
    void Request(double now, std::function<void()> onAvailable);
    // Once per frame: finishes a fetch that is due or answered and runs the queued handlers.
    void Pump(double now);

    bool available() const { return available_; }
    std::string Value(const std::string& key, const std::string& fallback) const;

    static constexpr double kScriptedDelay = 1.0;
    static constexpr size_t kMaxBytes = 64 * 1024;

    // Reads a remote-config body; false (with `error`) when it is not one JSON object.
    static bool Parse(const std::string& body, std::map<std::string, std::string>& values,
                      std::string* error);

private:
    void Deliver(std::map<std::string, std::string> values);
    void FinishFetch();

    Web& web_;
    Log& log_;
    std::map<std::string, std::string> scripted_;
    std::string address_;
    std::map<std::string, std::string> values_;
    std::vector<std::function<void()>> waiting_;
    bool available_ = false;
    bool scriptedPending_ = false;
    double scriptedDue_ = 0;
    std::shared_ptr<WebRequest> fetch_;
};

}  // namespace kr
