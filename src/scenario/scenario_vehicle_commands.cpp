/*
 * Places objects and sets vehicle controls straight from script tokens. RunTeleport needs at least
 * four tokens and RunDrive three, as both index them directly.
 */
#include "scenario/scenario_vehicle_commands.h"

#include "platform/physics.h"
#include "platform/trace.h"
#include "platform/vehicle.h"
#include "scenario/scenario_session.h"

namespace kr {
namespace {

float Number(const Token& t, const char* what) {
    auto n = ParseNumber(t.text);
    if (!n) throw ScriptError(std::string("expects ") + what + " (a number), not " + Trace::Quote(t.text));
    return static_cast<float>(*n);
}

float Control(const Token& t, const char* what) {
    float v = Number(t, what);
    // Both ends are allowed.
    if (v < -1 || v > 1)
        throw ScriptError(std::string("expects ") + what + " from -1 to 1, not " + Trace::Quote(t.text));
    return v;
}

}  // namespace

void RunTeleport(ScenarioSession& s, const std::vector<Token>& a) {
    GameObject& object = s.query().Object(a[0].text);
    Vec3 local{Number(a[1], "X"), Number(a[2], "Y"), Number(a[3], "Z")};
    Transform& t = object.transform();
    Quat rotation = t.localRotation();
    // Without HEADING the present rotation stays. With it the whole rotation is replaced: a
    // heading of 90 alone gives {0, 90, 0}, which clears pitch and roll.
    if (a.size() > 4)
        rotation = Quat::FromEuler({0, Number(a[4], "HEADING"), a.size() > 5 ? Number(a[5], "ROLL") : 0});
    // Every number has been parsed by now, so a bad one leaves the object unmoved. The transform
    // is set before the body because Teleport is given the world pose that results from it.
    t.SetLocalRotation(rotation);
    t.SetLocalPosition(local);
    // A body is put in the same place through the physics, so it stands still there from the next step.
    if (auto* body = object.GetComponent<Rigidbody>()) body->Teleport(t.position(), t.rotation());
}

void RunDrive(ScenarioSession& s, const std::vector<Token>& a) {
    float throttle = Control(a[0], "THROTTLE"), steer = Control(a[1], "STEER"),
          brake = Control(a[2], "BRAKE");
    GameObject* van = s.engine().FindByName("Police_Van");
    // The first vehicle found serves only when no object has that name; a named object without a
    // controller is an error.
    auto* vehicle =
        van ? van->GetComponent<VehicleController>() : s.engine().FindComponent<VehicleController>();
    if (!vehicle) throw ScriptError("no vehicle in the scene to drive");
    vehicle->SetInput(throttle, steer, brake);
}

}  // namespace kr
