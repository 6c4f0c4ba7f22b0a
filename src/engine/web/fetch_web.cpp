/*
 * Runs web requests on emscripten's fetch and reports their results later. Begin files a Transfer
 * for each request, whether it went out or was refused; the browser's callback only sets a flag on
 * it, and Poll or CancelAll finishes the request, closes the fetch and drops the Transfer. The
 * browser holds pointers into a Transfer, so it must stay at one address until its fetch is
 * closed.
 */
#include "engine/web/fetch_web.h"

#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>
#include <utility>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace kr {

struct FetchWeb::Transfer {
    std::shared_ptr<WebRequest> request;
    emscripten_fetch_t* fetch = nullptr;
    std::string refusal;  // set: fails with this reason at the next Poll, never reached the network
    std::string method;
    std::string postBody;
    std::string contentType;
    std::vector<const char*> headers;  // name, value, ..., null: read by the browser until the fetch ends
    size_t maxBytes = 0;
    bool ended = false;  // the browser answered (or failed); set by the callbacks
};

namespace {

// Serves success and failure alike; Poll tells them apart by the status.
void Ended(emscripten_fetch_t* fetch) {
    if (auto* t = static_cast<FetchWeb::Transfer*>(fetch->userData)) t->ended = true;
}

// Closes the browser's side; a late callback finds no transfer.
void Close(FetchWeb::Transfer& t) {
    if (!t.fetch) return;
    // Detached first, since closing an unfinished fetch can itself call onerror.
    t.fetch->userData = nullptr;
    emscripten_fetch_close(t.fetch);
    t.fetch = nullptr;
}

// Whole milliseconds, from 1 up to one day: 2.5 s gives 2500, while 0, a negative number or NaN
// gives 1, because a timeout of 0 would mean none at all.
unsigned long TimeoutMs(double seconds) {
    constexpr double kMaxMs = 24.0 * 3600 * 1000;
    const double ms = seconds * 1000;
    if (!(ms >= 1)) return 1;
    return static_cast<unsigned long>(ms < kMaxMs ? ms : kMaxMs);
}

}  // namespace

FetchWeb::FetchWeb(const Device& device, Trace& trace, Log& log)
    : device_(device), trace_(trace), log_(log) {}

FetchWeb::~FetchWeb() {
    // Detaches the callbacks before the transfers they point to are freed.
    for (auto& t : transfers_) Close(*t);
}

std::string FetchWeb::RefuseAddress(const std::string& url) {
    size_t hostStart = 0;
    if (std::string reason = RefuseAddressStart(url, &hostStart); !reason.empty()) return reason;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string authority =
        url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // Drops a user part: "me:pw@host:80" leaves "host:80", and "me@:80" leaves ":80", which has no
    // host and is refused below.
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (authority.empty() || authority[0] == ':') return "malformed address";
    return "";
}

std::shared_ptr<WebRequest> FetchWeb::Get(const std::string& url, const WebOptions& options) {
    auto t = std::make_unique<Transfer>();
    t->method = "GET";
    return Begin("get", url, options, std::move(t));
}

std::shared_ptr<WebRequest> FetchWeb::Post(const std::string& url, std::string body,
                                           const std::string& contentType, const WebOptions& options) {
    auto t = std::make_unique<Transfer>();
    t->method = "POST";
    t->postBody = std::move(body);
    t->contentType = contentType;
    return Begin("post", url, options, std::move(t));
}

std::shared_ptr<WebRequest> FetchWeb::Begin(const char* verb, const std::string& url,
                                            const WebOptions& options, std::unique_ptr<Transfer> t) {
    auto request = OpenRequest(trace_, verb, url);
    t->request = request;
    t->maxBytes = options.maxBytes;
    t->refusal = RefuseToSend(RefuseAddress(url), device_);
    if (t->refusal.empty()) {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        // The init call zeroed the struct, so copying at most one byte less than the field keeps
        // the name terminated.
        std::strncpy(attr.requestMethod, t->method.c_str(), sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = TimeoutMs(options.totalTimeoutSeconds);
        attr.onsuccess = Ended;
        attr.onerror = Ended;
        attr.userData = t.get();
        if (t->method == "POST") {
            t->headers = {"Content-Type", t->contentType.c_str(), nullptr};
            attr.requestHeaders = t->headers.data();
            // The call keeps this pointer without copying the bytes, so the body lives in the
            // Transfer.
            attr.requestData = t->postBody.data();
            attr.requestDataSize = t->postBody.size();
        }
        t->fetch = emscripten_fetch(&attr, url.c_str());
        if (!t->fetch) t->refusal = "could not start the request";
    }
    // Moves only the owning pointer, so the addresses given to the browser stay valid.
    transfers_.push_back(std::move(t));
    return request;
}

void FetchWeb::Poll() {
    // The index advances only past a transfer that stays; erasing one brings the next down to the
    // same index.
    for (size_t i = 0; i < transfers_.size();) {
        Transfer& t = *transfers_[i];
        if (!t.refusal.empty()) {
            FinishRequest(*t.request, trace_, 0, {}, t.refusal);
        } else if (t.ended) {
            const long status = t.fetch->status;
            std::string error, body;
            // Status 0 means no HTTP answer. Other statuses count as answers: a 404 is delivered
            // with its body and an empty error.
            if (status == 0) {
                error = kUnreadable;
                if (unreadableLogged_.insert(t.request->url).second)
                    log_.Info("web: " + t.request->url + ": " + kUnreadable);
            } else if (t.fetch->numBytes > t.maxBytes) {
                error = "too large";
            } else {
                // Copied out before Close frees the fetch's buffer; a body of exactly maxBytes
                // still passes.
                body.assign(t.fetch->data, static_cast<size_t>(t.fetch->numBytes));
            }
            FinishRequest(*t.request, trace_, status, std::move(body), std::move(error));
        } else {
            ++i;
            continue;
        }
        Close(t);
        transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void FetchWeb::CancelAll() {
    for (auto& t : transfers_) {
        Close(*t);
        // A refused transfer still waiting for its Poll also ends as "aborted", not with its own
        // reason.
        FinishRequest(*t->request, trace_, 0, {}, "aborted");
    }
    transfers_.clear();
}

}  // namespace kr
