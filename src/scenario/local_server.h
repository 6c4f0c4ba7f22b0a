#pragma once
// The local web server of scenarios and tests: answers GET and POST on 127.0.0.1, at a port the OS picks,
// from its own threads. Answers are set per path from the main thread at any time; unknown paths answer 404.
//
// Delays are in SIMULATED seconds: the runner calls SetClock after every frame, and a request for a delayed
// path is held until the clock has moved `delaySeconds` past its value when the request arrived. Together
// with held() this keeps runs deterministic: before a frame the runner waits until every request in flight
// is either answered or held here.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kr {

class LocalServer {
public:
    LocalServer();
    // Stops the server (see Stop).
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Binds 127.0.0.1 at a free port and starts serving. False, with the reason in *error (when given),
    // if the port cannot be had or the server was already started.
    bool Start(std::string* error);
    // "http://127.0.0.1:PORT"; empty before Start.
    std::string address() const;

    // GET `path` answers `body` with `status`, after `delaySeconds` of simulated time. Replaces an earlier
    // answer for the path. An empty content type is guessed from the path's extension: .json
    // application/json, .png image/png, .jpg/.jpeg image/jpeg, otherwise text/plain.
    void Serve(const std::string& path, std::string body, int status = 200, double delaySeconds = 0,
               std::string contentType = "");
    // GET `path` answers `status` with an empty body.
    void ServeStatus(const std::string& path, int status);
    // GET `path` answers `status` (a 3xx) with a Location header pointing at `location`.
    void ServeRedirect(const std::string& path, const std::string& location, int status = 302);

    // A request as received: "GET" or "POST", the path, and a POST's body.
    struct Received {
        std::string method;
        std::string path;
        std::string body;
    };
    // The requests received since the last call (of either Take), in arrival order (answered or not).
    // A POST to a path is answered as a GET of it would be.
    std::vector<Received> TakeRequests();
    // The same, only their paths.
    std::vector<std::string> TakeReceived();

    // The scenario's simulated clock, in seconds; releases the held requests whose delay has passed.
    void SetClock(double simulatedSeconds);
    // How many requests are held for their delay right now.
    size_t held() const;

    // Releases every held request (each gets its answer), stops serving and joins the server's threads.
    // Safe to call more than once, and before Start.
    void Stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kr
