// The scenario language's local web server in the browser build: a page cannot listen on a port, so
// Start refuses with the reason and a scenario that serves files stops with a script error saying so.
// Every other call keeps the empty state a server that never started has.
#include "scenario/local_server.h"

namespace kr {

struct LocalServer::State {};

LocalServer::LocalServer() : state_(std::make_unique<State>()) {}
LocalServer::~LocalServer() = default;

bool LocalServer::Start(std::string* error) {
    if (error) *error = "a page cannot listen on a port: scenarios that serve files run in the native build";
    return false;
}
std::string LocalServer::address() const { return ""; }
void LocalServer::Serve(const std::string&, std::string, int, double, std::string) {}
void LocalServer::ServeStatus(const std::string&, int) {}
void LocalServer::ServeRedirect(const std::string&, const std::string&, int) {}
std::vector<LocalServer::Received> LocalServer::TakeRequests() { return {}; }
std::vector<std::string> LocalServer::TakeReceived() { return {}; }
void LocalServer::SetClock(double) {}
size_t LocalServer::held() const { return 0; }
void LocalServer::Stop() {}

}  // namespace kr
