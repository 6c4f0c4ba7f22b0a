#pragma once
// The scenario commands of the van: `teleport REF X Y Z [HEADING [ROLL]]` and
// `drive THROTTLE STEER BRAKE`.
#include <vector>

#include "scenario/scenario_script.h"

namespace kr {

class ScenarioSession;

// Places REF at a local position; with HEADING (and ROLL) also turns it, in degrees. An object with a
// rigid body is stopped there; triggers react on the next physics step. Throws ScriptError for a bad
// number or an object that cannot be found.
void RunTeleport(ScenarioSession& session, const std::vector<Token>& args);
// Holds the van's controls (each -1..1) until the next `drive`. Throws ScriptError for a value out of
// range or a scene without a vehicle.
void RunDrive(ScenarioSession& session, const std::vector<Token>& args);

}  // namespace kr
