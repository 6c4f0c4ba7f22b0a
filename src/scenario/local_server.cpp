// Debian's cpp-httplib is not header-only: httplib.h only declares, libcpp-httplib.so implements, and the
// library was built with these three switches (see `pkg-config --cflags cpp-httplib`). They change the
// layout of httplib::Request, so this file must see the same ones or it reads the library's objects
// wrong. CMake normally passes them from the pkg-config module; they are repeated here so this file stays
// right whatever the build says. (None of them makes this server speak TLS: that would be SSLServer.)
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT 1
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT 1
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT 1
#endif
#include "scenario/local_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace kr {

namespace {

// Each held request keeps one server thread waiting, so there are enough for every request a scenario
// could have in flight at once; a busy pool would stall the runner's wait for "answered or held".
constexpr size_t kServerThreads = 32;

// Clock values add up frame by frame; a delay of 0.5 s must pass after 30 frames of 1/60 s.
constexpr double kClockSlack = 1e-9;

struct Answer {
    std::string body;
    int status = 200;
    double delaySeconds = 0;
    std::string contentType;
    std::string location;  // a redirect's target, empty otherwise
};

std::string GuessContentType(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "text/plain";
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "json") return "application/json";
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    return "text/plain";
}

}  // namespace

struct LocalServer::State {
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> listenerEnded{false};
    int port = 0;
    bool started = false;

    // Everything below is shared with the handler threads, under `mutex`.
    mutable std::mutex mutex;
    std::condition_variable clockMoved;
    std::map<std::string, Answer> answers;
    std::vector<LocalServer::Received> received;
    double clock = 0;
    std::multiset<double> dues;  // release times of the requests held for their delay
    bool stopping = false;

    void Handle(const httplib::Request& request, httplib::Response& response) {
        Answer answer;
        {
            std::unique_lock lock(mutex);
            received.push_back({request.method, request.path, request.method == "POST" ? request.body : ""});
            auto it = answers.find(request.path);
            if (it == answers.end()) {
                response.status = 404;
                return;
            }
            answer = it->second;
            if (answer.delaySeconds > 0) {
                const double due = clock + answer.delaySeconds - kClockSlack;
                auto entry = dues.insert(due);
                clockMoved.wait(lock, [&] { return stopping || clock >= due; });
                dues.erase(entry);
            }
        }
        response.status = answer.status;
        if (!answer.location.empty()) response.set_header("Location", answer.location);
        response.set_content(answer.body, answer.contentType);
    }
};

LocalServer::LocalServer() : state_(std::make_unique<State>()) {}

LocalServer::~LocalServer() { Stop(); }

bool LocalServer::Start(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    State& s = *state_;
    if (s.started) return fail("the local web server is already started");
    s.started = true;

    s.server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    // One request per connection: an idle kept-alive connection would tie up a thread for seconds and
    // make Stop wait for it.
    s.server.set_keep_alive_max_count(1);
    s.server.Get(".*", [&s](const httplib::Request& request, httplib::Response& response) {
        s.Handle(request, response);
    });
    s.server.Post(".*", [&s](const httplib::Request& request, httplib::Response& response) {
        s.Handle(request, response);
    });

    // Binding also listens, so the address takes connections from here on, before the thread runs.
    s.port = s.server.bind_to_any_port("127.0.0.1");
    if (s.port <= 0) {
        s.port = 0;
        return fail("the local web server could not bind a port on 127.0.0.1");
    }
    s.thread = std::thread([&s] {
        s.server.listen_after_bind();
        s.listenerEnded = true;
    });
    return true;
}

std::string LocalServer::address() const {
    if (state_->port == 0) return "";
    return "http://127.0.0.1:" + std::to_string(state_->port);
}

void LocalServer::Serve(const std::string& path, std::string body, int status, double delaySeconds,
                        std::string contentType) {
    Answer answer;
    answer.body = std::move(body);
    answer.status = status;
    answer.delaySeconds = delaySeconds;
    answer.contentType = contentType.empty() ? GuessContentType(path) : std::move(contentType);
    std::lock_guard lock(state_->mutex);
    state_->answers[path] = std::move(answer);
}

void LocalServer::ServeStatus(const std::string& path, int status) { Serve(path, "", status); }

void LocalServer::ServeRedirect(const std::string& path, const std::string& location, int status) {
    Answer answer;
    answer.status = status;
    answer.contentType = "text/plain";
    answer.location = location;
    std::lock_guard lock(state_->mutex);
    state_->answers[path] = std::move(answer);
}

std::vector<LocalServer::Received> LocalServer::TakeRequests() {
    std::lock_guard lock(state_->mutex);
    return std::exchange(state_->received, {});
}

std::vector<std::string> LocalServer::TakeReceived() {
    std::vector<std::string> paths;
    for (Received& r : TakeRequests()) paths.push_back(std::move(r.path));
    return paths;
}

void LocalServer::SetClock(double simulatedSeconds) {
    {
        std::lock_guard lock(state_->mutex);
        state_->clock = simulatedSeconds;
    }
    state_->clockMoved.notify_all();
}

size_t LocalServer::held() const {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return 0;
    return static_cast<size_t>(std::distance(state_->dues.upper_bound(state_->clock), state_->dues.end()));
}

void LocalServer::Stop() {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.clockMoved.notify_all();
    if (s.thread.joinable()) {
        // stop() does nothing until the listener has begun, and the listener would then run for ever.
        while (!s.server.is_running() && !s.listenerEnded)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // stop() closes the listening socket; listen_after_bind then returns once the pool has finished
        // the requests it has (the held ones were released above).
        s.server.stop();
        s.thread.join();
    }
}

}  // namespace kr
