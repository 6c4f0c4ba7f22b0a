#pragma once
// The `expect` lines of docs/scenarios.md: one checker per kind. A checker returns when the expectation holds
// and throws ExpectFailure("saw ...") when it does not (ScriptError when the line cannot be understood).
#include <cstddef>
#include <string>
#include <vector>

#include "scenario/scenario_script.h"

namespace kr {

class ScenarioSession;

struct ExpectForm {
    const char* kind;
    size_t minArgs;  // after the kind
    size_t maxArgs;
    const char* usage;
    void (*check)(ScenarioSession&, const std::vector<Token>& args);
};

// The checker of an expectation kind; null when there is none.
const ExpectForm* FindExpect(const std::string& kind);
// Every kind, for messages.
std::string ExpectKinds();

}  // namespace kr
