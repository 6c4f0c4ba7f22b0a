#pragma once
// The scenario runner: follows a script line by line against a headless game on a deterministic clock
// (docs/scenarios.md). Exit codes: 0 when every line ran, 1 at the first expectation that does not hold, 2 at
// a line that cannot be understood.
#include <cstdio>
#include <string>

#include "scenario/scenario_script.h"

namespace kr {

class GameApp;
class ScenarioSession;

enum ScenarioResult { kScenarioPassed = 0, kScenarioFailed = 1, kScenarioScriptError = 2 };

class ScenarioRunner {
public:
    // Lines printed before a failing run ends without a trace file.
    static constexpr size_t kTailLines = 40;

    explicit ScenarioRunner(GameApp& app, std::FILE* out = stderr) : app_(app), out_(out) {}
    // Checks every line's shape first, then runs them in order. `printTail`: a failing expectation also
    // prints the last kTailLines trace lines.
    int Run(const Script& script, bool printTail);

private:
    void RunLine(ScenarioSession& session, const ScriptLine& line);
    void Report(const Script& script, const ScriptLine& line, const std::string& text);

    GameApp& app_;
    std::FILE* out_;
};

struct ScenarioOptions {
    std::string script;
    std::string dataDir;     // empty: a fresh temporary directory, removed at the end
    std::string configFile;  // empty: none
    std::string traceFile;   // empty: none
};

// The whole --scenario mode: reads the script, sets up the data directory and the game, runs, cleans
// up. Returns the exit code.
int RunScenario(const ScenarioOptions& options);

}  // namespace kr
