#pragma once
// The scenario command `autopilot on|off`: while on, the autopilot drives the van of the loaded level
// to the current target, level after level, until it is switched off.
#include <vector>

#include "scenario/scenario_script.h"

namespace kr {

class ScenarioSession;

// Throws ScriptError for a value other than on or off, or before the game runs.
void RunAutopilot(ScenarioSession& session, const std::vector<Token>& args);

}  // namespace kr
