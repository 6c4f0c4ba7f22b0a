#pragma once
// The commands of docs/scenarios.md (set-up, acting, `expect`): one handler per command word. A handler
// throws ScriptError when its line cannot be carried out, ExpectFailure when an expectation does not hold.
#include <cstddef>
#include <string>
#include <vector>

#include "scenario/scenario_script.h"

namespace kr {

class ScenarioSession;

struct CommandSpec {
    const char* name;
    size_t minArgs;  // after the command word
    size_t maxArgs;
    const char* usage;
    void (*run)(ScenarioSession&, const std::vector<Token>& args);
};

// The handler of a command word; null when there is none.
const CommandSpec* FindCommand(const std::string& name);

// Checks a line's command word and number of arguments (and an `expect` line's kind) without running
// anything, so a mistyped line fails before the run starts. Throws ScriptError.
void CheckShape(const ScriptLine& line);

}  // namespace kr
