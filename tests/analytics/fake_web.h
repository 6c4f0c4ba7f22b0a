#pragma once
// A web layer the test answers by hand: every Get and Post is recorded with its options and stays in flight
// until the test calls Answer or Fail on it.
#include <memory>
#include <string>
#include <vector>

#include "platform/web.h"

namespace kr::test {

class FakeWeb : public Web {
public:
    struct Sent {
        std::shared_ptr<WebRequest> request;
        WebOptions options;
        std::string body;         // a POST's body
        std::string contentType;  // a POST's Content-Type; empty for a GET
    };

    std::shared_ptr<WebRequest> Get(const std::string& url, const WebOptions& options = {}) override {
        auto r = std::make_shared<WebRequest>();
        r->url = url;
        sent.push_back({r, options, "", ""});
        return r;
    }
    std::shared_ptr<WebRequest> Post(const std::string& url, std::string body, const std::string& contentType,
                                     const WebOptions& options = {}) override {
        auto r = Get(url, options);
        sent.back().body = std::move(body);
        sent.back().contentType = contentType;
        return r;
    }
    void Poll() override {}
    size_t inFlight() const override {
        size_t n = 0;
        for (auto& s : sent) n += s.request->done ? 0 : 1;
        return n;
    }
    void CancelAll() override {
        for (auto& s : sent) Fail(s.request, "aborted");
    }

    static void Answer(const std::shared_ptr<WebRequest>& r, long status, std::string body = "") {
        r->done = true;
        r->status = status;
        r->body = std::move(body);
    }
    static void Fail(const std::shared_ptr<WebRequest>& r, std::string error) {
        r->done = true;
        r->error = std::move(error);
    }
    std::shared_ptr<WebRequest> last() const { return sent.empty() ? nullptr : sent.back().request; }
    // The requests sent to addresses beginning with `prefix`.
    size_t CountTo(const std::string& prefix) const {
        size_t n = 0;
        for (auto& s : sent) n += s.request->url.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::vector<Sent> sent;
};

}  // namespace kr::test
