#pragma once
// The scenario commands of the ad stand-ins: `sdk primary ...`, `sdk second ...`, `sdk user ...` and
// `sdk consent ...` (docs/scenarios.md).
#include <vector>

#include "scenario/scenario_script.h"

namespace kr {

class ScenarioSession;

// `args` follow the word sdk. False when args[0] names another stand-in; throws ScriptError for a
// malformed line of these.
bool RunSdkAds(ScenarioSession& session, const std::vector<Token>& args);

}  // namespace kr
