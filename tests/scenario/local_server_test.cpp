/*
 * Drives a LocalServer over real loopback HTTP with a blocking libcurl client. A test sets up
 * answers with the Serve calls, fetches them and checks what came back or what the server
 * recorded. Delays run on the clock given through SetClock and not on wall time, so a delayed
 * fetch goes on a thread of its own: the test waits until the server holds the request and then
 * moves the clock.
 */
#include "scenario/local_server.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace kr {
namespace {

using namespace std::chrono_literals;

// What one fetch saw. `error` tells of the transfer and not of the HTTP status: a 404 has an empty
// error. When the transfer fails, status stays 0.
struct Fetched {
    long status = 0;
    std::string body;
    std::string contentType;
    std::string location;
    std::string error;
};

// One blocking GET with plain libcurl (no redirects followed), so these tests need nothing of CurlWeb.
Fetched Fetch(const std::string& url) {
    // A static, so the global set-up runs once even if several FetchLater threads get here
    // together: the later ones wait for the first.
    static const bool init = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Fetched out;
    CURL* easy = init ? curl_easy_init() : nullptr;
    if (!easy) {
        out.error = "curl unavailable";
        return out;
    }
    // The type is spelled out because curl_easy_setopt is variadic: a bare lambda would not turn
    // into a function pointer there.
    curl_write_callback write = [](char* data, size_t size, size_t count, void* user) -> size_t {
        static_cast<std::string*>(user)->append(data, size * count);
        // libcurl aborts the transfer if this is less than the amount it handed over.
        return size * count;
    };
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &out.body);
    // Bounds a hanging test. A held request has to be released within these 5 s of real time, or
    // its fetch ends with an error.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 5000L);
    // Keeps libcurl from using signals for its timeouts, as fetches also run on threads other than
    // the main one.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    CURLcode code = curl_easy_perform(easy);
    if (code != CURLE_OK) {
        out.error = curl_easy_strerror(code);
    } else {
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &out.status);
        // The strings that curl_easy_getinfo hands out belong to the handle, so they are copied
        // before the cleanup. Null means the answer had none.
        char* text = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &text) == CURLE_OK && text) out.contentType = text;
        text = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &text) == CURLE_OK && text) out.location = text;
    }
    curl_easy_cleanup(easy);
    return out;
}

class LocalServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
    }

    std::future<Fetched> FetchLater(const std::string& path) {
        // The policy is given because the default may put the fetch off until get(), and then the
        // request would never arrive while the test waits for it.
        return std::async(std::launch::async, Fetch, server.address() + path);
    }

    // Waits (at most 5 s of wall time) until the server holds `count` requests.
    bool WaitUntilHeld(size_t count) {
        auto end = std::chrono::steady_clock::now() + 5s;
        while (server.held() != count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        return server.held() == count;
    }

    // Checks that nothing has come pass a short wait, since they use up all of it; checks that
    // something comes can allow 5 s, since they return as soon as it is there.
    static bool Ready(std::future<Fetched>& f, std::chrono::milliseconds wait) {
        return f.wait_for(wait) == std::future_status::ready;
    }

    LocalServer server;
};

TEST(LocalServer, StartsOnALoopbackPortChosenByTheSystem) {
    LocalServer server;
    EXPECT_EQ(server.address(), "");
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const std::string prefix = "http://127.0.0.1:";
    ASSERT_EQ(server.address().rfind(prefix, 0), 0u) << server.address();
    const int port = std::stoi(server.address().substr(prefix.size()));
    EXPECT_GT(port, 0);
    EXPECT_LT(port, 65536);

    // A running server refuses a second Start and says why.
    EXPECT_FALSE(server.Start(&error));
    EXPECT_NE(error, "");
}

TEST(LocalServer, StopBeforeStartAndTwiceIsHarmless) {
    LocalServer never;
    never.Stop();
    never.Stop();

    LocalServer twice;
    ASSERT_TRUE(twice.Start(nullptr));
    twice.Stop();
    twice.Stop();
}

TEST(LocalServer, TwoServersGetTwoPorts) {
    LocalServer a, b;
    ASSERT_TRUE(a.Start(nullptr));
    ASSERT_TRUE(b.Start(nullptr));
    EXPECT_NE(a.address(), b.address());
}

TEST_F(LocalServerTest, AnswersWithTheBodyStatusAndAGuessedContentType) {
    struct Case {
        std::string path;
        int status;
        std::string contentType;  // given to Serve; empty: guessed
        std::string expectedType;
    };
    // The guess goes by the extension of the last path segment, whatever its case: ".JPG" is a
    // JPEG, while the dot in "/v1.2/readme" belongs to a folder and counts for nothing.
    const Case cases[] = {
        {"/feed.json", 200, "", "application/json"},
        {"/icons/van.png", 200, "", "image/png"},
        {"/photo.JPG", 200, "", "image/jpeg"},
        {"/photo.jpeg", 201, "", "image/jpeg"},
        {"/notes", 200, "", "text/plain"},
        {"/v1.2/readme", 200, "", "text/plain"},
        {"/data.bin", 200, "application/octet-stream", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.Serve(c.path, "body of " + c.path, c.status, 0, c.contentType);
        Fetched got = Fetch(server.address() + c.path);
        EXPECT_EQ(got.error, "");
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.body, "body of " + c.path);
        EXPECT_EQ(got.contentType, c.expectedType);
    }
}

TEST_F(LocalServerTest, ServeReplacesAnEarlierAnswer) {
    server.Serve("/feed.json", "old");
    EXPECT_EQ(Fetch(server.address() + "/feed.json").body, "old");
    server.Serve("/feed.json", "new", 203);
    Fetched got = Fetch(server.address() + "/feed.json");
    EXPECT_EQ(got.body, "new");
    EXPECT_EQ(got.status, 203);
}

TEST_F(LocalServerTest, ServeStatusAnswersAnEmptyBody) {
    server.ServeStatus("/gone", 410);
    Fetched got = Fetch(server.address() + "/gone");
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(got.status, 410);
    EXPECT_EQ(got.body, "");
}

TEST_F(LocalServerTest, AnUnknownPathIsNotFound) {
    server.Serve("/feed.json", "{}");
    Fetched got = Fetch(server.address() + "/nothing/here.json");
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(got.status, 404);
}

TEST_F(LocalServerTest, ARedirectNamesItsTarget) {
    // Nothing has to listen at the target, as Fetch does not go there.
    server.ServeRedirect("/old.json", "http://127.0.0.1:1/new.json", 301);
    Fetched got = Fetch(server.address() + "/old.json");
    EXPECT_EQ(got.status, 301);
    EXPECT_EQ(got.location, "http://127.0.0.1:1/new.json");
}

TEST_F(LocalServerTest, TakeReceivedListsPathsInArrivalOrderOnce) {
    server.Serve("/a.json", "a");
    server.Serve("/b.json", "b");
    // Each fetch blocks until it is answered, so the requests arrive in the order of this list.
    for (const char* path : {"/b.json", "/a.json", "/missing", "/b.json"}) Fetch(server.address() + path);

    EXPECT_EQ(server.TakeReceived(), (std::vector<std::string>{"/b.json", "/a.json", "/missing", "/b.json"}));
    EXPECT_TRUE(server.TakeReceived().empty());
}

TEST_F(LocalServerTest, ADelayedPathIsHeldUntilTheClockPassesTheDelayFromArrival) {
    server.SetClock(10);  // the delay counts from the clock when the request arrives, not from zero
    server.Serve("/slow.json", "late", 200, 0.5);
    EXPECT_EQ(server.held(), 0u);

    auto answer = FetchLater("/slow.json");
    // The request has to be in before the clock moves, since its due time is fixed on arrival: 10
    // + 0.5 = 10.5.
    ASSERT_TRUE(WaitUntilHeld(1));
    EXPECT_EQ(server.TakeReceived(), std::vector<std::string>{"/slow.json"}) << "received even while held";
    EXPECT_FALSE(Ready(answer, 50ms));

    server.SetClock(10.25);
    EXPECT_FALSE(Ready(answer, 50ms));
    EXPECT_EQ(server.held(), 1u);

    server.SetClock(10.5);
    ASSERT_TRUE(Ready(answer, 5000ms));
    Fetched got = answer.get();
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "late");
    EXPECT_EQ(server.held(), 0u);
}

TEST_F(LocalServerTest, ADelayPassesOnTheFrameThatReachesIt) {
    server.Serve("/slow.json", "late", 200, 0.5);
    auto answer = FetchLater("/slow.json");
    ASSERT_TRUE(WaitUntilHeld(1));

    // 30 frames of 1/60 s add up to a hair under 0.5 in floating point; the 30th frame still releases it.
    double clock = 0;
    // 29 frames reach about 0.483 s, so the request still has to be held after this loop.
    for (int frame = 1; frame < 30; ++frame) {
        clock += 1.0 / 60;
        server.SetClock(clock);
    }
    EXPECT_FALSE(Ready(answer, 50ms));
    clock += 1.0 / 60;
    server.SetClock(clock);
    ASSERT_TRUE(Ready(answer, 5000ms));
    EXPECT_EQ(answer.get().body, "late");
}

TEST_F(LocalServerTest, AHeldRequestDoesNotHoldUpOthers) {
    server.Serve("/slow.json", "late", 200, 5);
    server.Serve("/fast.json", "now");
    auto slow = FetchLater("/slow.json");
    ASSERT_TRUE(WaitUntilHeld(1));

    // With the clock standing still, a server that took one request at a time would leave this
    // fetch to run into its timeout.
    EXPECT_EQ(Fetch(server.address() + "/fast.json").body, "now");
    EXPECT_EQ(server.held(), 1u);
    server.SetClock(5);
    ASSERT_TRUE(Ready(slow, 5000ms));
}

TEST_F(LocalServerTest, StopReleasesEveryHeldRequest) {
    server.Serve("/slow.json", "late", 200, 60);
    auto first = FetchLater("/slow.json");
    auto second = FetchLater("/slow.json");
    ASSERT_TRUE(WaitUntilHeld(2));

    // The clock never moves here, so the delay of 60 cannot have passed: Stop itself lets both
    // answers go, and each client gets the whole body and not a broken connection.
    server.Stop();
    EXPECT_EQ(server.held(), 0u);
    ASSERT_TRUE(Ready(first, 5000ms));
    ASSERT_TRUE(Ready(second, 5000ms));
    EXPECT_EQ(first.get().body, "late");
    EXPECT_EQ(second.get().body, "late");
}

}  // namespace
}  // namespace kr
