#pragma once
// Web (platform/web.h) on libcurl's multi interface. Everything runs on the main thread: Get only sets a
// request up, Poll moves every transfer forward without blocking and delivers what has finished, so a
// result is always seen at a Poll, never inside Get.
#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/web.h"

namespace kr {

class Device;
class Log;
class Trace;

class CurlWeb : public Web {
public:
    CurlWeb(const Device& device, Trace& trace, Log& log);
    // Cleans up every transfer; requests still in flight become done with error "aborted" (no trace line).
    ~CurlWeb() override;
    CurlWeb(const CurlWeb&) = delete;
    CurlWeb& operator=(const CurlWeb&) = delete;

    std::shared_ptr<WebRequest> Get(const std::string& url, const WebOptions& options = {}) override;
    // Writes "http post URL"; the answer is read and capped as a GET's.
    std::shared_ptr<WebRequest> Post(const std::string& url, std::string body, const std::string& contentType,
                                     const WebOptions& options = {}) override;
    void Poll() override;
    size_t inFlight() const override { return transfers_.size(); }
    void CancelAll() override;

    // The User-Agent every request sends.
    static constexpr const char* kUserAgent = "KennelRun/0.1";
    static constexpr long kMaxRedirects = 3;

private:
    struct Transfer;
    // Get and Post: traces `verb`, checks the address and the network, sets the transfer up.
    std::shared_ptr<WebRequest> Begin(const char* verb, const std::string& url, const WebOptions& options,
                                      std::unique_ptr<Transfer> t);
    // Why `url` must not reach the network ("unsupported scheme", "malformed address"); empty when allowed.
    static std::string RefuseAddress(const std::string& url);
    // Sets up the curl handle of `t`; returns why it could not be, empty on success.
    std::string Start(Transfer& t, const WebOptions& options);
    // Ends the request with the body received (FinishRequest) and lets the transfer go at this Poll.
    void Finish(Transfer& t, long status, std::string error);
    // Detaches and frees the curl handle of `t`, if it has one.
    void Release(Transfer& t);

    const Device& device_;
    Trace& trace_;
    Log& log_;
    CURLM* multi_ = nullptr;  // null when libcurl could not start: every Get then fails at the next Poll
    // In Get order. A transfer with `refusal` set never touched the network and fails at the next Poll.
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace kr
