#pragma once
// The scenario commands of the analytics stand-in: `sdk analytics ready on|off` and `remote KEY VALUE`.
#include <vector>

#include "scenario/scenario_script.h"

namespace kr {

class ScenarioSession;

// `sdk analytics ...`: `args` follow the word sdk. False when args[0] is not "analytics" (another
// stand-in's line); throws ScriptError for a malformed analytics line.
bool RunSdkAnalytics(ScenarioSession& session, const std::vector<Token>& args);
// `remote KEY VALUE` (any time; values count from the SDK's next request).
void RunRemoteValue(ScenarioSession& session, const std::vector<Token>& args);

}  // namespace kr
