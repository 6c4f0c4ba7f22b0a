#include "engine/io/curl_web.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace kr {

struct CurlWeb::Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    std::string refusal;  // set: fails with this reason at the next Poll, never reached the network
    std::string body;     // filled by the write callback; handed to the request only on success
    size_t maxBytes = 0;
    std::string postBody;               // sent when `post` is set
    curl_slist* postHeaders = nullptr;  // the POST's Content-Type
    bool post = false;
    bool tooLarge = false;
    bool finished = false;
    char errorText[CURL_ERROR_SIZE] = {};
    // Freed only with the transfer: curl reads the headers until its handle is cleaned up.
    ~Transfer() { curl_slist_free_all(postHeaders); }
};

namespace {

// libcurl wants one global initialisation per process, before any other call and not racing another.
bool GlobalInit() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// Seconds from WebOptions to curl's milliseconds. A timeout always applies: 0 would mean "none" to curl.
long TimeoutMs(double seconds) {
    constexpr double kMaxMs = 24.0 * 3600 * 1000;
    double ms = seconds * 1000;
    if (!(ms >= 1)) return 1;  // also NaN
    return static_cast<long>(std::lround(std::min(ms, kMaxMs)));
}

std::string ConnectFailure(CURL* easy) {
    long osErrno = 0;
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
    switch (osErrno) {
        case ECONNREFUSED:
            return "connection refused";
        case ENETUNREACH:
            return "network unreachable";
        case EHOSTUNREACH:
            return "host unreachable";
        case ETIMEDOUT:
            return "timed out";
        default:
            return "could not connect";
    }
}

// The short reason of an `http fail` line for a transfer curl ended with `code`.
std::string FailureReason(CURLcode code, bool tooLarge, CURL* easy, const char* detail) {
    switch (code) {
        case CURLE_WRITE_ERROR:
            return tooLarge ? "too large" : curl_easy_strerror(code);
        case CURLE_FILESIZE_EXCEEDED:
            return "too large";
        case CURLE_TOO_MANY_REDIRECTS:
            return "too many redirects";
        case CURLE_OPERATION_TIMEDOUT:
            return "timed out";
        case CURLE_UNSUPPORTED_PROTOCOL:
            // curl says the same for a redirect to another scheme and for a peer that answers without an
            // HTTP status line (which it takes for HTTP/0.9 and refuses).
            if (std::strstr(detail, "HTTP/0.9")) return "the reply is not HTTP";
            return "unsupported scheme";
        case CURLE_URL_MALFORMAT:
            return "malformed address";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "could not resolve host";
        case CURLE_COULDNT_CONNECT:
            return ConnectFailure(easy);
        case CURLE_PEER_FAILED_VERIFICATION:
            return "certificate not trusted";
        case CURLE_SSL_CONNECT_ERROR:
            return "TLS handshake failed";
        case CURLE_GOT_NOTHING:
            return "empty reply";
        default:
            return curl_easy_strerror(code);
    }
}

}  // namespace

CurlWeb::CurlWeb(const Device& device, Trace& trace, Log& log) : device_(device), trace_(trace), log_(log) {
    if (!GlobalInit()) {
        log_.Error("web: libcurl could not be initialised; every request will fail");
        return;
    }
    multi_ = curl_multi_init();
    if (!multi_) log_.Error("web: libcurl multi handle could not be created; every request will fail");
}

CurlWeb::~CurlWeb() {
    for (auto& t : transfers_) {
        Release(*t);
        t->request->done = true;
        t->request->status = 0;
        t->request->error = "aborted";
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi_);
}

std::string CurlWeb::RefuseAddress(const std::string& url) {
    size_t authority = 0;
    if (std::string reason = RefuseAddressStart(url, &authority); !reason.empty()) return reason;

    // The rest is curl's own parser, so what passes here is what curl will request.
    CURLU* parsed = curl_url();
    if (!parsed) return "out of memory";
    std::string reason;
    char* host = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || !*host)
        reason = "malformed address";
    curl_free(host);
    curl_url_cleanup(parsed);
    return reason;
}

std::shared_ptr<WebRequest> CurlWeb::Get(const std::string& url, const WebOptions& options) {
    return Begin("get", url, options, std::make_unique<Transfer>());
}

std::shared_ptr<WebRequest> CurlWeb::Post(const std::string& url, std::string body,
                                          const std::string& contentType, const WebOptions& options) {
    auto t = std::make_unique<Transfer>();
    t->post = true;
    t->postBody = std::move(body);
    t->postHeaders = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
    return Begin("post", url, options, std::move(t));
}

std::shared_ptr<WebRequest> CurlWeb::Begin(const char* verb, const std::string& url,
                                           const WebOptions& options, std::unique_ptr<Transfer> t) {
    auto request = OpenRequest(trace_, verb, url);
    t->request = request;
    t->maxBytes = options.maxBytes;
    t->refusal = RefuseToSend(RefuseAddress(url), device_);
    if (t->refusal.empty()) t->refusal = Start(*t, options);
    transfers_.push_back(std::move(t));
    return request;
}

std::string CurlWeb::Start(Transfer& t, const WebOptions& options) {
    if (!multi_) return "web unavailable";
    t.easy = curl_easy_init();
    if (!t.easy) {
        log_.Error("web: curl_easy_init failed");
        return "web unavailable";
    }
    CURL* e = t.easy;
    // Copies the body into the transfer, and stops the transfer the moment it would pass the cap
    // (returning less than was offered makes curl fail with CURLE_WRITE_ERROR).
    curl_write_callback write = [](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* self = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (n > self->maxBytes - self->body.size()) {
            self->tooLarge = true;
            return 0;
        }
        self->body.append(data, n);
        return n;
    };
    bool ok = curl_easy_setopt(e, CURLOPT_URL, t.request->url.c_str()) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, write) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
              // Only http and https, also after a redirect: never file://, ftp:// or the like.
              curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, TimeoutMs(options.connectTimeoutSeconds)) ==
                  CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, TimeoutMs(options.totalTimeoutSeconds)) == CURLE_OK &&
              // Refuses up front a body whose announced length is over the cap; the write callback
              // catches the rest (no length announced, or a server that lies).
              curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes)) ==
                  CURLE_OK &&
              // No SIGALRM for timeouts: signals are unsafe with the game's other threads.
              curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK &&
              (!t.post ||
               (curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(t.postBody.size())) == CURLE_OK &&
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.data()) == CURLE_OK &&
                // A POST stays a POST, body and all, through 301, 302 and 303 as through 307 and 308:
                // otherwise curl re-sends it as a GET without its body, and that GET's answer would
                // stand for the POST's.
                curl_easy_setopt(e, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL)) == CURLE_OK &&
                curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.postHeaders) == CURLE_OK));
    if (!ok || curl_multi_add_handle(multi_, e) != CURLM_OK) {
        log_.Error("web: could not set up the request for " + t.request->url);
        curl_easy_cleanup(e);
        t.easy = nullptr;
        return "web unavailable";
    }
    return "";
}

void CurlWeb::Poll() {
    // Refusals first, in Get order: each is due at the first Poll after its Get.
    for (auto& t : transfers_) {
        if (t->refusal.empty()) continue;
        Finish(*t, 0, t->refusal);
    }

    if (multi_) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        // A message is only valid until its handle is removed, so read them all before finishing any.
        std::vector<std::pair<CURL*, CURLcode>> ended;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
            if (msg->msg == CURLMSG_DONE) ended.emplace_back(msg->easy_handle, msg->data.result);

        for (auto [easy, code] : ended) {
            char* privateData = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
            auto* t = reinterpret_cast<Transfer*>(privateData);
            if (!t || t->finished) continue;
            long status = 0;
            if (code == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);

            std::string error = code == CURLE_OK ? (status > 0 ? "" : "empty reply")
                                                 : FailureReason(code, t->tooLarge, easy, t->errorText);
            Release(*t);
            Finish(*t, error.empty() ? status : 0, std::move(error));
        }
    }

    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return t->finished; });
}

void CurlWeb::CancelAll() {
    for (auto& t : transfers_) {
        Release(*t);
        Finish(*t, 0, "aborted");
    }
    transfers_.clear();
}

void CurlWeb::Finish(Transfer& t, long status, std::string error) {
    t.finished = true;
    FinishRequest(*t.request, trace_, status, std::move(t.body), std::move(error));
}

void CurlWeb::Release(Transfer& t) {
    if (!t.easy) return;
    if (multi_) curl_multi_remove_handle(multi_, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
}

}  // namespace kr
