#pragma once
// What the commands and the expectations of one scenario run share: the game, its clock, the local web
// server (started when the script first needs it) and the set-up state.
#include <cstdint>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "scenario/local_server.h"
#include "scenario/scenario_refs.h"

namespace kr {

class ScenarioSession {
public:
    ScenarioSession(GameApp& app, std::string scriptFolder);
    ~ScenarioSession();
    ScenarioSession(const ScenarioSession&) = delete;
    ScenarioSession& operator=(const ScenarioSession&) = delete;

    GameApp& app() { return app_; }
    Engine& engine() { return app_.engine(); }
    const SceneQuery& query() const { return query_; }

    int fps() const { return fps_; }
    void SetFps(int fps) { fps_ = fps; }
    // Frames that `seconds` of the clock take: round(seconds × fps).
    int64_t FramesFor(double seconds) const;

    // Whether `boot` or `load` has started the game; set-up commands are refused from then on.
    bool started() const { return started_; }
    void SetStarted() { started_ = true; }

    // Runs `count` frames of 1/fps seconds each. After each, the server's clock follows the game's real
    // time and every request it received becomes a trace line "server get PATH" ("server post PATH").
    void RunFrames(int64_t count);

    // The local web server, started on first use. Throws ScriptError when it cannot start.
    LocalServer& server();
    // `text` with every "$SERVER" replaced by the server's address (starting it when needed).
    std::string Expand(const std::string& text);
    // A file named by the script, relative to the script's folder unless absolute.
    std::string ScriptPath(const std::string& file) const;

private:
    GameApp& app_;
    std::string folder_;
    SceneQuery query_;
    int fps_ = 60;
    bool started_ = false;
    std::unique_ptr<LocalServer> server_;
};

}  // namespace kr
