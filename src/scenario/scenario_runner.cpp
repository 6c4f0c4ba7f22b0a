/*
 * Takes a scenario from script file to exit code. RunScenario loads the script, builds the game on
 * its data directory, applies settings and trace output, then hands over to Run. Run checks the
 * shape of all lines before it opens a session, so a malformed last line stops the run before the
 * first line has any effect. After that each line is expanded and dispatched in order, and the
 * first exception ends the run with one located message.
 */
#include "scenario/scenario_runner.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "app/game_app.h"
#include "engine/device/quit_signal.h"
#include "scenario/scenario_commands.h"
#include "scenario/scenario_data_dir.h"
#include "scenario/scenario_session.h"

namespace kr {

int ScenarioRunner::Run(const Script& script, bool printTail) {
    for (const ScriptLine& line : script.lines) {
        try {
            CheckShape(line);
        } catch (const ScriptError& e) {
            Report(script, line, e.what());
            return kScenarioScriptError;
        }
    }
    ScenarioSession session(app_, script.folder);
    for (const ScriptLine& line : script.lines) {
        const std::string& word = line.tokens[0].text;
        // Prefix for error messages: `expect` alone says little, so its second token is added.
        // That token is read without a size test, so the shape check must have run.
        const std::string what = word == "expect" ? "expect " + line.tokens[1].text : word;
        // A quit signal ends the run between lines (a wait it cut short ends first).
        if (PendingQuitSignal()) {
            Report(script, line, "not run: the run was asked to quit");
            return kScenarioFailed;
        }
        try {
            RunLine(session, line);
        } catch (const ScriptError& e) {
            Report(script, line, what + ": " + e.what());
            return kScenarioScriptError;
        } catch (const ExpectFailure& e) {
            Report(script, line, line.source + " failed: saw " + e.what());
            if (printTail) {
                if (app_.trace().lines().empty())
                    std::fprintf(out_, "(the trace is empty)\n");
                else
                    std::fprintf(out_, "the last %zu trace lines:\n", kTailLines);
                app_.trace().PrintTail(out_, kTailLines);
            }
            return kScenarioFailed;
        } catch (const std::exception& e) {
            // Both script exceptions also derive from std::exception, so this general handler has
            // to stay last or it would take their cases.
            Report(script, line, what + ": the game failed: " + e.what());
            return kScenarioScriptError;
        }
    }
    return kScenarioPassed;
}

void ScenarioRunner::RunLine(ScenarioSession& session, const ScriptLine& line) {
    // The tokens are copied, so expanding $SERVER leaves the script untouched; the command word
    // itself is not expanded.
    std::vector<Token> args(line.tokens.begin() + 1, line.tokens.end());
    for (Token& t : args) t.text = session.Expand(t.text);
    FindCommand(line.tokens[0].text)->run(session, args);
}

void ScenarioRunner::Report(const Script& script, const ScriptLine& line, const std::string& text) {
    std::fprintf(out_, "%s:%d: %s\n", script.path.c_str(), line.number, text.c_str());
    std::fflush(out_);
}

int RunScenario(const ScenarioOptions& options) {
    Script script;
    try {
        script = LoadScript(options.script);
    } catch (const ScriptError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kScenarioScriptError;
    }
    // Declared before the game so that it is destroyed after it; the directory outlasts everything
    // the game does with it.
    std::optional<ScenarioDataDir> temporary;
    if (options.dataDir.empty()) temporary.emplace();
    GameApp app(options.dataDir.empty() ? temporary->path() : options.dataDir);
    std::string error;
    if (!options.configFile.empty() && !app.LoadSettings(options.configFile, &error)) {
        std::fprintf(stderr, "kennelrun: %s\n", error.c_str());
        return kScenarioScriptError;
    }
    if (!options.traceFile.empty() && !app.trace().WriteTo(options.traceFile)) {
        std::fprintf(stderr, "kennelrun: cannot write the trace to %s (%s)\n", options.traceFile.c_str(),
                     std::strerror(errno));
        return kScenarioScriptError;
    }
    return ScenarioRunner(app).Run(script, options.traceFile.empty());
}

}  // namespace kr
