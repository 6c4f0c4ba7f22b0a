/*
 * Runs CurlWeb against real loopback sockets and checks what a caller sees: the request's fields,
 * the count in flight and the trace lines. A request is created by Get or Post, moves forward
 * while the test polls, and ends either with an HTTP status or with an error text and status 0.
 * LocalServer gives the ordinary answers and can hold one back until its simulated clock is moved
 * on; a raw socket server and bare sockets supply the replies and refusals it does not give.
 * Waiting loops are bounded by wall time, so a request that never finishes fails its test instead
 * of hanging it.
 */
#include "engine/io/curl_web.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "scenario/local_server.h"

namespace kr {
namespace {

using namespace std::chrono_literals;

// Stands in for the platform so that a test can choose the network state through reach. The other
// overrides just satisfy the interface.
class FakeDevice : public Device {
public:
    Reachability reach = Reachability::ViaLocalAreaNetwork;
    Reachability reachability() const override { return reach; }
    void Vibrate() override {}
    void OpenURL(const std::string&) override {}
    void SetScreenSleep(bool) override {}
    bool screenNeverSleeps() const override { return false; }
    std::string packageIdentifier() const override { return "test.kennelrun"; }
    bool KeyDown(DeviceKey) const override { return false; }
    bool KeyHeld(DeviceKey) const override { return false; }
    void SpendKey(DeviceKey) override {}
    void Quit() override {}
    bool quitRequested() const override { return false; }
};

// A listening socket on 127.0.0.1 that answers every connection with the same raw bytes and closes: for
// answers LocalServer will not give, such as a body with no Content-Length.
class RawServer {
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back. The
    // socket already listens before the thread starts, so a client may connect as soon as the
    // constructor returns. If any call fails, port_ stays 0 and no thread runs.
    explicit RawServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    // The order matters: Run uses fd_ until it sees stop_, so the thread is joined before the
    // socket is closed. The joinable test covers a constructor that returned early.
    ~RawServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void Run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop_ again even when no client comes, which
            // keeps the destructor from waiting on a blocked accept.
            if (poll(&p, 1, 20) <= 0) continue;
            int client = accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[1024];
            // Reads up to the blank line that ends the request's headers, which may arrive in
            // several pieces. Closing with unread input could reset the connection and lose the
            // reply. A client that hangs up early ends the loop through n <= 0.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            // The client may hang up half-way (that is the point of the size cap); no SIGPIPE then.
            send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            // With no Content-Length in the reply, this close is what tells the client that the
            // body is complete.
            close(client);
        }
    }
    std::string reply_;
    int fd_ = -1;
    int port_ = 0;
    // Atomic because the destructor writes it on the test's thread while Run reads it on its own.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Gives each test a started LocalServer and a CurlWeb that shares the fixture's device, trace and
// log. Tests call web, then use the polling helpers to wait for an answer or for the server to be
// holding requests.
class CurlWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
    }

    std::string Url(const std::string& path) const { return server.address() + path; }

    // A TCP socket bound to a free loopback port (not listening yet), and the feed's address on it; -1 when
    // none could be had.
    static int BindLoopback(std::string* url) {
        // On success the caller owns the socket and must close it. The url is written on success
        // alone.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return -1;
        *url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/feed.json";
        return fd;
    }

    // Polls as a frame loop would, until the request is done or 5 s of wall time have passed.
    bool PollUntilDone(const WebRequest& request) {
        // Wall time is used because the sockets are real, whatever the server's simulated clock
        // says.
        auto end = std::chrono::steady_clock::now() + 5s;
        while (!request.done && std::chrono::steady_clock::now() < end) {
            web.Poll();
            if (!request.done) std::this_thread::sleep_for(1ms);
        }
        return request.done;
    }

    // Polls until the local server holds `count` requests (or 5 s have passed).
    bool PollUntilHeld(size_t count) {
        auto end = std::chrono::steady_clock::now() + 5s;
        // Polling goes on during the wait so that the requests can reach the server. The final
        // comparison is exact: more held requests than asked for also count as a failure.
        while (server.held() < count && std::chrono::steady_clock::now() < end) {
            web.Poll();
            std::this_thread::sleep_for(1ms);
        }
        return server.held() == count;
    }

    bool Traced(const std::string& text) const {
        const auto& lines = trace.lines();
        // Compares whole lines, so a test must spell out the full text, including the status or
        // reason at the end.
        return std::any_of(lines.begin(), lines.end(), [&](const TraceLine& l) { return l.text == text; });
    }

    // Printed when a trace check fails, to show which lines were written instead.
    std::string TraceText() const {
        std::string all;
        for (const auto& l : trace.lines()) all += "  " + l.text + "\n";
        return all;
    }

    FakeDevice device;
    Trace trace;
    Log log{trace};
    LocalServer server;
    // Declared last, so it is destroyed first: it holds on to the device, trace and log above, and
    // ending requests still in flight must find them alive.
    CurlWeb web{device, trace, log};
};

TEST_F(CurlWebTest, GetReturnsTheBodyAtALaterPoll) {
    server.Serve("/hello.txt", "hello, kennel");
    const std::string url = Url("/hello.txt");

    // The trace line appears at once, but the request comes back unfinished even for a local
    // server; results are delivered by Poll.
    auto request = web.Get(url);
    EXPECT_TRUE(Traced("http get " + url)) << TraceText();
    EXPECT_FALSE(request->done);
    EXPECT_EQ(web.inFlight(), 1u);

    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_TRUE(request->succeeded());
    EXPECT_EQ(request->status, 200);
    EXPECT_EQ(request->body, "hello, kennel");
    EXPECT_EQ(request->error, "");
    EXPECT_EQ(request->url, url);
    EXPECT_TRUE(Traced("http done " + url + " 200")) << TraceText();
    EXPECT_EQ(web.inFlight(), 0u);
    EXPECT_EQ(server.TakeReceived(), std::vector<std::string>{"/hello.txt"});
}

// An answer with an error status is still an answer: error stays empty and the trace says done,
// while succeeded() is false. Code that needs to tell a 404 from a dead network has to look at
// status and error.
TEST_F(CurlWebTest, AnErrorStatusIsDoneNotFailed) {
    server.ServeStatus("/teapot", 418);
    server.Serve("/broken.json", "{\"error\":1}", 500);
    struct Case {
        std::string path;
        long status;
        std::string body;
    };
    // /missing was never registered and gets the server's own 404. The 500 case shows that the
    // body of an error answer is kept.
    for (const Case& c :
         {Case{"/missing", 404, ""}, Case{"/teapot", 418, ""}, Case{"/broken.json", 500, "{\"error\":1}"}}) {
        SCOPED_TRACE(c.path);
        const std::string url = Url(c.path);
        auto request = web.Get(url);
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->status, c.status);
        EXPECT_EQ(request->error, "");
        EXPECT_EQ(request->body, c.body);
        EXPECT_FALSE(request->succeeded());
        EXPECT_TRUE(Traced("http done " + url + " " + std::to_string(c.status))) << TraceText();
    }
}

TEST_F(CurlWebTest, RefusedAddressesFailAtTheNextPollWithoutTheNetwork) {
    // Several of the addresses below carry the live server's port, so a request that slipped
    // through would show up in TakeReceived at the end.
    const std::string port = server.address().substr(server.address().rfind(':') + 1);
    struct Case {
        std::string url;
        std::string reason;
    };
    // Two reasons are told apart: an address with a scheme other than http or https, and one that
    // does not parse as an address. The single slash, the space and port 99999, above the maximum
    // of 65535, fall in the second group although their scheme is http.
    const Case cases[] = {
        {"file:///etc/passwd", "unsupported scheme"},
        {"ftp://127.0.0.1:" + port + "/feed.json", "unsupported scheme"},
        {"javascript:alert(1)", "unsupported scheme"},
        {"market://details?id=com.example", "unsupported scheme"},
        {"gopher://127.0.0.1:" + port + "/", "unsupported scheme"},
        {"", "malformed address"},
        {"no scheme at all", "malformed address"},
        {"//127.0.0.1:" + port + "/feed.json", "malformed address"},
        {"http://", "malformed address"},
        {"http:/127.0.0.1/feed.json", "malformed address"},
        {"http://127.0.0.1:" + port + "/with space", "malformed address"},
        {"http://127.0.0.1:99999/", "malformed address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = web.Get(c.url);
        // The expected line is built with Trace::Quote because some of these addresses are empty
        // or contain spaces.
        EXPECT_TRUE(Traced("http get " + Trace::Quote(c.url))) << TraceText();
        EXPECT_FALSE(request->done) << "a refusal is never delivered inside Get";
        EXPECT_EQ(web.inFlight(), 1u);

        // One Poll and no waiting loop: a refusal must not depend on how long the network takes.
        web.Poll();
        ASSERT_TRUE(request->done) << "a refusal is delivered at the very next Poll";
        EXPECT_EQ(request->error, c.reason);
        EXPECT_EQ(request->status, 0);
        EXPECT_FALSE(request->succeeded());
        EXPECT_TRUE(Traced("http fail " + Trace::Quote(c.url) + " " + c.reason)) << TraceText();
        EXPECT_EQ(web.inFlight(), 0u);
    }
    EXPECT_TRUE(server.TakeReceived().empty());
}

TEST_F(CurlWebTest, SchemesAreCaseInsensitive) {
    server.Serve("/hello.txt", "hi");
    const std::string url = "HTTP://" + server.address().substr(std::string("http://").size()) + "/hello.txt";
    auto request = web.Get(url);
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_TRUE(request->succeeded()) << request->error;
}

TEST_F(CurlWebTest, AnOfflineDeviceFailsWithoutTheNetwork) {
    server.Serve("/hello.txt", "hi");
    const std::string url = Url("/hello.txt");
    // The path is being served, so the failure can come from the device's state alone.
    device.reach = Reachability::NotReachable;

    auto offline = web.Get(url);
    EXPECT_FALSE(offline->done);
    web.Poll();
    ASSERT_TRUE(offline->done);
    EXPECT_EQ(offline->error, "network unreachable");
    EXPECT_TRUE(Traced("http fail " + url + " network unreachable")) << TraceText();
    EXPECT_TRUE(server.TakeReceived().empty());

    // Mobile data counts as online, and the earlier failure does not stop a new request on the
    // same CurlWeb.
    device.reach = Reachability::ViaCarrierDataNetwork;
    auto online = web.Get(url);
    ASSERT_TRUE(PollUntilDone(*online));
    EXPECT_TRUE(online->succeeded()) << online->error;
}

TEST_F(CurlWebTest, ABodyOverTheCapIsTooLarge) {
    server.Serve("/big.txt", std::string(1000, 'x'));
    const std::string url = Url("/big.txt");
    WebOptions options;

    // The cap is inclusive: 1000 bytes pass with maxBytes at 1000 and fail at 999. After a failure
    // status is 0 and the body empty, although the server did answer 200, so a caller never sees
    // half a result.
    options.maxBytes = 1000;
    auto fits = web.Get(url, options);
    ASSERT_TRUE(PollUntilDone(*fits));
    EXPECT_TRUE(fits->succeeded()) << fits->error;
    EXPECT_EQ(fits->body.size(), 1000u);

    options.maxBytes = 999;
    auto over = web.Get(url, options);
    ASSERT_TRUE(PollUntilDone(*over));
    EXPECT_EQ(over->error, "too large");
    EXPECT_EQ(over->status, 0);
    EXPECT_EQ(over->body, "");
    EXPECT_TRUE(Traced("http fail " + url + " too large")) << TraceText();
}

TEST_F(CurlWebTest, ABodyWithNoAnnouncedLengthIsCutAtTheCap) {
    // Without a Content-Length the size is unknown in advance, so the cap has to be applied while
    // the bytes arrive. The server sends 5000: a cap of 1000 fails, a cap of exactly 5000 passes.
    RawServer raw("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" +
                  std::string(5000, 'y'));
    const std::string url = raw.address() + "/stream";
    WebOptions options;

    options.maxBytes = 1000;
    auto over = web.Get(url, options);
    ASSERT_TRUE(PollUntilDone(*over));
    EXPECT_EQ(over->error, "too large");
    EXPECT_EQ(over->body, "");

    options.maxBytes = 5000;
    auto fits = web.Get(url, options);
    ASSERT_TRUE(PollUntilDone(*fits));
    EXPECT_TRUE(fits->succeeded()) << fits->error;
    EXPECT_EQ(fits->body, std::string(5000, 'y'));
}

TEST_F(CurlWebTest, ThreeRedirectsAreFollowed) {
    // Three hops lead to /final.json, so the server sees four paths in order. The done line names
    // the address first asked for, not the one that finally answered, which lets a trace reader
    // pair it with its get line.
    server.ServeRedirect("/r1", Url("/r2"));
    server.ServeRedirect("/r2", Url("/r3"), 301);
    server.ServeRedirect("/r3", "/final.json", 307);  // a relative target works too
    server.Serve("/final.json", "{\"arrived\":true}");
    const std::string url = Url("/r1");

    auto request = web.Get(url);
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_TRUE(request->succeeded()) << request->error;
    EXPECT_EQ(request->body, "{\"arrived\":true}");
    EXPECT_TRUE(Traced("http done " + url + " 200")) << TraceText();
    EXPECT_EQ(server.TakeReceived(), (std::vector<std::string>{"/r1", "/r2", "/r3", "/final.json"}));
}

TEST_F(CurlWebTest, APostIsFollowedThroughEveryRedirectAsAPostWithItsBody) {
    // A 301/302/303 re-sent as a bodiless GET would have its 200 taken for the POST's acknowledgement.
    server.Serve("/collected", "");
    for (int status : {301, 302, 303, 307, 308}) {
        const std::string from = "/moved" + std::to_string(status);
        server.ServeRedirect(from, Url("/collected"), status);
        auto request = web.Post(Url(from), "[{\"seq\":1}]", "application/json");
        ASSERT_TRUE(PollUntilDone(*request)) << status;
        EXPECT_TRUE(request->succeeded()) << status << " " << request->error;
        // Takes the list away from the server, so each status starts with an empty one and the
        // expected two are the redirect and its target.
        const auto received = server.TakeRequests();
        ASSERT_EQ(received.size(), 2u) << status;
        for (const auto& r : received) {
            EXPECT_EQ(r.method, "POST") << status << " " << r.path;
            EXPECT_EQ(r.body, "[{\"seq\":1}]") << status << " " << r.path;
        }
        EXPECT_EQ(received[1].path, "/collected") << status;
    }
}

TEST_F(CurlWebTest, AFourthRedirectFails) {
    // One hop more than the test above allows: r0 to r1, r2 and r3 uses up the three, and the step
    // to /final.json is the fourth. It must fail before that path is requested, hence the count of
    // 0.
    server.ServeRedirect("/r0", Url("/r1"));
    server.ServeRedirect("/r1", Url("/r2"));
    server.ServeRedirect("/r2", Url("/r3"));
    server.ServeRedirect("/r3", Url("/final.json"));
    server.Serve("/final.json", "{}");
    const std::string url = Url("/r0");

    auto request = web.Get(url);
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->error, "too many redirects");
    EXPECT_EQ(request->status, 0);
    EXPECT_TRUE(Traced("http fail " + url + " too many redirects")) << TraceText();
    const auto received = server.TakeReceived();
    EXPECT_EQ(std::count(received.begin(), received.end(), "/final.json"), 0);
}

TEST_F(CurlWebTest, ARedirectToAnotherSchemeIsRefused) {
    // The scheme rule applies to redirect targets as well as to the first address, with the same
    // reason text. The empty body shows that no file was read.
    server.ServeRedirect("/sneaky", "file:///etc/passwd");
    const std::string url = Url("/sneaky");

    auto request = web.Get(url);
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->error, "unsupported scheme");
    EXPECT_EQ(request->body, "");
    EXPECT_TRUE(Traced("http fail " + url + " unsupported scheme")) << TraceText();
}

TEST_F(CurlWebTest, ADeadPortIsConnectionRefused) {
    // A port bound but not listening refuses connections, and stays ours for the length of the test.
    std::string url;
    int fd = BindLoopback(&url);
    ASSERT_GE(fd, 0);

    auto request = web.Get(url);
    // The result is stored and the socket closed before the ASSERT, which would otherwise return
    // early and leave it open.
    bool done = PollUntilDone(*request);
    close(fd);
    ASSERT_TRUE(done);
    EXPECT_EQ(request->error, "connection refused");
    EXPECT_EQ(request->status, 0);
    EXPECT_TRUE(Traced("http fail " + url + " connection refused")) << TraceText();
}

TEST_F(CurlWebTest, APeerThatDoesNotSpeakHttpIsSaidSo) {
    // A listener that answers every connection with a line of another protocol and hangs up.
    std::string url;
    int fd = BindLoopback(&url);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(listen(fd, 4), 0);
    // Serves a single connection. It reads the request before replying, and sizeof reply - 1
    // leaves the string's closing zero byte out of what is sent.
    std::thread peer([fd] {
        int client = accept(fd, nullptr, nullptr);
        if (client < 0) return;
        char request[1024];
        (void)!read(client, request, sizeof request);
        const char reply[] = "SSH-2.0-OpenSSH_9.2\r\n";
        (void)!write(client, reply, sizeof reply - 1);
        close(client);
    });

    auto request = web.Get(url);
    // Kept for later because an ASSERT here could return while peer is still joinable, and
    // destroying such a thread ends the whole program. The join also comes before close, so the
    // thread never uses a closed socket.
    bool done = PollUntilDone(*request);
    shutdown(fd, SHUT_RDWR);  // wakes the listener if no connection came
    peer.join();
    close(fd);
    ASSERT_TRUE(done);
    EXPECT_EQ(request->error, "the reply is not HTTP");
    EXPECT_TRUE(Traced("http fail " + url + " the reply is not HTTP")) << TraceText();
}

TEST_F(CurlWebTest, AnAnswerSlowerThanTheTotalTimeoutTimesOut) {
    server.Serve("/slow.json", "{}", 200, 60);  // simulated seconds: the clock never moves here
    const std::string url = Url("/slow.json");
    WebOptions options;
    // Real seconds, unlike the server's delay: the answer stays held, the request gives up after
    // 0.2 s, and that is well inside the 5 s PollUntilDone allows.
    options.totalTimeoutSeconds = 0.2;

    auto request = web.Get(url, options);
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->error, "timed out");
    EXPECT_TRUE(Traced("http fail " + url + " timed out")) << TraceText();
}

TEST_F(CurlWebTest, CancelAllAbortsEveryRequestInFlight) {
    server.Serve("/slow.json", "{}", 200, 60);
    const std::string slowUrl = Url("/slow.json");
    auto slow = web.Get(slowUrl);
    // Makes sure the first request has really reached the server. The second is not polled after
    // its Get, so CancelAll meets one transfer under way and one refusal waiting for delivery.
    ASSERT_TRUE(PollUntilHeld(1));
    auto refused = web.Get("ftp://example.com/x");
    EXPECT_EQ(web.inFlight(), 2u);

    // Finishes both requests on the spot, with no Poll needed. The waiting refusal also ends as
    // "aborted" and loses its own reason.
    web.CancelAll();
    EXPECT_EQ(web.inFlight(), 0u);
    EXPECT_TRUE(slow->done);
    EXPECT_EQ(slow->error, "aborted");
    EXPECT_TRUE(refused->done);
    EXPECT_EQ(refused->error, "aborted");
    EXPECT_TRUE(Traced("http fail " + slowUrl + " aborted")) << TraceText();

    // Compares the number of trace lines around an extra Poll, so a second delivery of either
    // request would show.
    const size_t lines = trace.lines().size();
    web.Poll();
    EXPECT_EQ(trace.lines().size(), lines) << "nothing is delivered twice";
}

TEST_F(CurlWebTest, InFlightCountsRequestsUntilThePollThatDeliversThem) {
    server.Serve("/hello.txt", "hi");
    auto good = web.Get(Url("/hello.txt"));
    auto refused = web.Get("file:///etc/hosts");
    EXPECT_EQ(web.inFlight(), 2u);
    // This first Poll must deliver the refusal, while the real transfer may need more. That is why
    // the count is not checked until both are done.
    web.Poll();
    EXPECT_TRUE(refused->done);
    ASSERT_TRUE(PollUntilDone(*good));
    EXPECT_EQ(web.inFlight(), 0u);
}

// The scenario runner's contract: before each frame it waits until every request in flight is answered
// or held by the server, so what a frame sees does not depend on wall time.
TEST_F(CurlWebTest, ADelayedAnswerArrivesOnceTheSimulatedClockPassesIt) {
    server.Serve("/feed.json", "[1,2,3]", 200, 0.5);
    const std::string url = Url("/feed.json");
    auto request = web.Get(url);

    ASSERT_TRUE(PollUntilHeld(1));
    // Equal counts mean that nothing is still travelling: the one request in flight is known to be
    // waiting on the clock.
    EXPECT_EQ(web.inFlight(), server.held());
    server.SetClock(0.4);
    // Spends about 20 ms polling, to give an answer released too early the time to show up.
    for (int i = 0; i < 20; ++i) {
        web.Poll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(request->done);

    // The delay is met at exactly 0.5, so the answer is released when the clock reaches its time,
    // not first when it is past it.
    server.SetClock(0.5);
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_TRUE(request->succeeded()) << request->error;
    EXPECT_EQ(request->body, "[1,2,3]");
    EXPECT_TRUE(Traced("http done " + url + " 200")) << TraceText();
}

TEST_F(CurlWebTest, DestroyingItEndsRequestsInFlight) {
    server.Serve("/slow.json", "{}", 200, 60);
    // Declared outside the block so that the request can be examined after the CurlWeb that made
    // it is gone.
    std::shared_ptr<WebRequest> request;
    {
        CurlWeb other(device, trace, log);
        request = other.Get(Url("/slow.json"));
        auto end = std::chrono::steady_clock::now() + 5s;
        // Repeats the loop of PollUntilHeld because that helper polls the fixture's web, not this
        // one.
        while (server.held() < 1 && std::chrono::steady_clock::now() < end) {
            other.Poll();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(server.held(), 1u);
    }
    EXPECT_TRUE(request->done);
    EXPECT_EQ(request->error, "aborted");
}

}  // namespace
}  // namespace kr
