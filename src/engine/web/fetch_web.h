#pragma once
// Web (platform/web.h) through the browser's fetch, for the WebAssembly build. Get and Post start a
// request; the browser runs it; Poll delivers what has finished, so a result is always seen at a Poll,
// as with the native client. The browser follows redirects itself and does not tell a dead server from
// one that sends no CORS headers: both fail with one reason, logged once per address.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/web.h"

namespace kr {

class Device;
class Log;
class Trace;

class FetchWeb : public Web {
public:
    FetchWeb(const Device& device, Trace& trace, Log& log);
    ~FetchWeb() override;
    FetchWeb(const FetchWeb&) = delete;
    FetchWeb& operator=(const FetchWeb&) = delete;

    std::shared_ptr<WebRequest> Get(const std::string& url, const WebOptions& options = {}) override;
    std::shared_ptr<WebRequest> Post(const std::string& url, std::string body, const std::string& contentType,
                                     const WebOptions& options = {}) override;
    void Poll() override;
    size_t inFlight() const override { return transfers_.size(); }
    void CancelAll() override;

    // Why `url` must not be requested ("unsupported scheme", "malformed address"); empty when allowed.
    static std::string RefuseAddress(const std::string& url);
    // The reason of a request the page was not allowed to read.
    static constexpr const char* kUnreadable = "no readable answer (server down, or no CORS headers)";

    struct Transfer;

private:
    std::shared_ptr<WebRequest> Begin(const char* verb, const std::string& url, const WebOptions& options,
                                      std::unique_ptr<Transfer> t);

    const Device& device_;
    Trace& trace_;
    Log& log_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::set<std::string> unreadableLogged_;  // addresses already logged as unreadable
};

}  // namespace kr
