/*
 * Checks the words of two scenario commands and hands their values to the app's analytics; a
 * malformed line throws before anything is changed.
 */
#include "scenario/scenario_analytics_commands.h"

#include "platform/trace.h"
#include "scenario/scenario_session.h"

namespace kr {

bool RunSdkAnalytics(ScenarioSession& session, const std::vector<Token>& args) {
    if (args.empty() || args[0].text != "analytics") return false;
    if (args.size() != 3 || args[1].text != "ready") throw ScriptError("expects sdk analytics ready on|off");
    auto on = ParseSwitch(args[2].text);
    if (!on) throw ScriptError("expects on or off, not " + Trace::Quote(args[2].text));
    session.app().analytics().SetInitializeSucceeds(*on);
    return true;
}

void RunRemoteValue(ScenarioSession& session, const std::vector<Token>& args) {
    if (args.size() != 2) throw ScriptError("expects remote KEY VALUE");
    if (args[0].text.empty()) throw ScriptError("remote: the key must not be empty");
    // The value goes over as its text, so `remote speed 5` passes "5"; an empty value is accepted,
    // unlike an empty key.
    session.app().analytics().SetScriptedRemoteValue(args[0].text, args[1].text);
}

}  // namespace kr
