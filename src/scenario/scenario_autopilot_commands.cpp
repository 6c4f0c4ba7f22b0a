#include "scenario/scenario_autopilot_commands.h"

#include "autopilot/autopilot_van.h"
#include "platform/trace.h"
#include "scenario/scenario_session.h"

namespace kr {
namespace {

// Holds the scenario's autopilot on an object that survives scene loads, so a `load` does not end it,
// and that goes with the engine, so the autopilot never outlives the game it drives.
class ScenarioAutopilot : public Component {
    KR_COMPONENT(ScenarioAutopilot)
public:
    void OnCreate() override { engine().AddSystem(&pilot_); }
    void OnDestroy() override { engine().RemoveSystem(&pilot_); }
    // Off at once, not at the end of the frame the object goes in: the controls are let go now.
    void TurnOff() {
        engine().RemoveSystem(&pilot_);
        pilot_.Release(engine());
    }

private:
    VanAutopilot pilot_;
};

KR_REGISTER(ScenarioAutopilot)

void ScenarioAutopilot::Describe(TypeBuilder<ScenarioAutopilot>&) {}

}  // namespace

void RunAutopilot(ScenarioSession& s, const std::vector<Token>& a) {
    auto on = ParseSwitch(a[0].text);
    if (!on) throw ScriptError("expects on or off, not " + Trace::Quote(a[0].text));
    if (!s.started()) throw ScriptError("the game is not running yet (boot or load first)");
    Engine& engine = s.engine();
    auto* pilot = engine.FindComponent<ScenarioAutopilot>();
    if (pilot && pilot->gameObject().destroyPending()) pilot = nullptr;  // switched off earlier this frame
    if (*on && !pilot) {
        GameObject& holder = engine.CreateObject("Autopilot");
        holder.AddComponent<ScenarioAutopilot>();
        engine.DontDestroyOnLoad(holder);
    } else if (!*on && pilot) {
        pilot->TurnOff();
        engine.Destroy(pilot->gameObject());
    }
}

}  // namespace kr
