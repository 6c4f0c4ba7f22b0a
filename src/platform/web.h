#pragma once
// Web requests: GET of text or image bytes, or POST of a body, run in the background and polled once per
// frame on the main thread. Only http and https are allowed; TLS peers are verified; connect and total
// timeouts, a size cap and at most 3 redirects apply to every request. A timed routine waits for one with
// `co_await WaitWeb(r)`.
#include <cctype>
#include <memory>
#include <string>
#include <utility>

#include "platform/device.h"
#include "platform/trace.h"

namespace kr {

struct WebOptions {
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;
    size_t maxBytes = 1 << 20;  // a body larger than this fails the request ("too large")
};

// The state of one request. `done` turns true on the frame the answer (or the failure) is seen.
struct WebRequest {
    std::string url;
    bool done = false;
    long status = 0;    // the HTTP status, 0 when the request failed without one
    std::string body;   // the body as received (text, or image bytes)
    std::string error;  // why it failed without a status; empty otherwise
    bool succeeded() const { return done && error.empty() && status >= 200 && status < 300; }
};

// Ends a request as every client ends one: done, with its status (0 on a failure), the body only when it
// did not fail, and its trace line, `http done URL STATUS` or `http fail URL REASON` (the reason runs
// verbatim to the end of the line).
inline void FinishRequest(WebRequest& r, Trace& trace, long status, std::string body, std::string error) {
    r.done = true;
    r.status = error.empty() ? status : 0;
    if (error.empty()) {
        r.body = std::move(body);
        trace.Emit("http done " + Trace::Quote(r.url) + " " + std::to_string(status));
    } else {
        r.body.clear();
        trace.Emit("http fail " + Trace::Quote(r.url) + " " + error);
    }
    r.error = std::move(error);
}

// Opens a request as every client opens one: a fresh WebRequest for `url` and its trace line
// `http VERB URL`.
inline std::shared_ptr<WebRequest> OpenRequest(Trace& trace, const char* verb, const std::string& url) {
    auto request = std::make_shared<WebRequest>();
    request->url = url;
    trace.Emit(std::string("http ") + verb + " " + Trace::Quote(url));
    return request;
}

// Why a request must end unsent: the client's refusal of its address (bad whatever the network), else
// "network unreachable" on an offline device; empty when it may go out.
inline std::string RefuseToSend(std::string addressRefusal, const Device& device) {
    if (addressRefusal.empty() && device.reachability() == Reachability::NotReachable)
        return "network unreachable";
    return addressRefusal;
}

class Web {
public:
    virtual ~Web() = default;
    // Starts a GET. A refused address (not http/https, malformed) or an offline device ends the request at
    // the next Poll with `error` set, never at once, so callers see one path for every failure.
    virtual std::shared_ptr<WebRequest> Get(const std::string& url, const WebOptions& options = {}) = 0;
    // Starts a POST of `body` with the given Content-Type; ends as a GET does. A redirect (any of 301, 302,
    // 303, 307, 308) is followed with the same POST and body, so `status` is always the answer to a POST.
    virtual std::shared_ptr<WebRequest> Post(const std::string& url, std::string body,
                                             const std::string& contentType,
                                             const WebOptions& options = {}) = 0;
    // Moves every request forward without blocking; marks finished ones done. Called once per frame.
    virtual void Poll() = 0;
    virtual size_t inFlight() const = 0;
    // Aborts every request in flight (their `done` becomes true with error "aborted").
    virtual void CancelAll() = 0;
};

// The checks every web client makes of an address before its own parser: no blanks or control bytes (a NUL
// would cut it short), a scheme of RFC 3986's form that is http or https in any case, then "//". Returns
// why the address is refused ("malformed address", "unsupported scheme"), or empty with `authority` set
// to where the authority begins.
inline std::string RefuseAddressStart(const std::string& url, size_t* authority) {
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return "malformed address";
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return "malformed address";
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "malformed address";
        scheme += static_cast<char>(std::tolower(c));
    }
    if (scheme != "http" && scheme != "https") return "unsupported scheme";
    if (url.compare(colon + 1, 2, "//") != 0) return "malformed address";
    *authority = colon + 3;
    return "";
}

}  // namespace kr
