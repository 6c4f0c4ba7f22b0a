/*
 * Holds what one scenario run shares and advances the game frame by frame. The web server is
 * created on the first call of server(), which Expand makes only for text that contains $SERVER.
 * From then on RunFrames also updates its clock and traces its requests.
 */
#include "scenario/scenario_session.h"

#include <cmath>
#include <filesystem>

#include "engine/device/quit_signal.h"
#include "platform/trace.h"
#include "scenario/scenario_script.h"

namespace kr {

ScenarioSession::ScenarioSession(GameApp& app, std::string scriptFolder)
    : app_(app), folder_(std::move(scriptFolder)), query_(app.engine()) {}

ScenarioSession::~ScenarioSession() {
    // The app outlives the server: it must stop asking a server that is gone.
    app_.SetWebHold(nullptr);
    if (server_) server_->Stop();
}

int64_t ScenarioSession::FramesFor(double seconds) const { return std::llround(seconds * fps_); }

void ScenarioSession::RunFrames(int64_t count) {
    // The quit signal is tested before each frame, so a long wait ends early.
    for (int64_t i = 0; i < count && !PendingQuitSignal(); ++i) {
        app_.Frame(1.0 / fps_);
        if (!server_) continue;
        server_->SetClock(engine().time().realTime);
        for (const LocalServer::Received& r : server_->TakeRequests())
            app_.trace().Emit((r.method == "POST" ? "server post " : "server get ") + Trace::Quote(r.path));
    }
}

LocalServer& ScenarioSession::server() {
    if (server_) return *server_;
    auto server = std::make_unique<LocalServer>();
    std::string error;
    if (!server->Start(&error)) throw ScriptError("the local web server could not start: " + error);
    // Stored only after a successful start, so server_ is either null or running.
    server_ = std::move(server);
    LocalServer* s = server_.get();
    app_.SetWebHold([s] { return s->held(); });
    return *server_;
}

std::string ScenarioSession::Expand(const std::string& text) {
    static const std::string kServer = "$SERVER";
    size_t at = text.find(kServer);
    if (at == std::string::npos) return text;
    const std::string address = server().address();
    std::string out = text;
    // The search resumes after the inserted address, so inserted text is not scanned again.
    for (; at != std::string::npos; at = out.find(kServer, at + address.size()))
        out.replace(at, kServer.size(), address);
    return out;
}

std::string ScenarioSession::ScriptPath(const std::string& file) const {
    std::filesystem::path p(file);
    if (p.is_absolute() || folder_.empty()) return p.string();
    return (std::filesystem::path(folder_) / p).string();
}

}  // namespace kr
