// The traffic's scene components other than the manager: the car marker and the signal head.
#include "platform/render.h"
#include "platform/traffic.h"

namespace kr {
namespace {

constexpr float kDimLamp = 0.22f;  // an unlit lamp keeps this share of its colour: dark glass, still read

int LampIndex(SignalState state) {
    switch (state) {
        case SignalState::Red:
            return 0;
        case SignalState::Amber:
            return 1;
        case SignalState::Green:
            return 2;
    }
    return 0;
}

}  // namespace

void TrafficCar::Describe(TypeBuilder<TrafficCar>& t) {
    t.Field("length", &TrafficCar::length).Field("width", &TrafficCar::width);
}
KR_REGISTER(TrafficCar)

void TrafficLight::Describe(TypeBuilder<TrafficLight>& t) {
    t.Field("junction", &TrafficLight::junction)
        .Field("phase", &TrafficLight::phase)
        .Field("red", &TrafficLight::red)
        .Field("amber", &TrafficLight::amber)
        .Field("green", &TrafficLight::green);
}
KR_REGISTER(TrafficLight)

// The lamps' own colours are what "lit" means; they are read once, before the first change.
void TrafficLight::RememberColours() {
    if (shown_) return;
    const ObjectRef lamps[3] = {red, amber, green};
    for (int i = 0; i < 3; ++i) {
        const GameObject* lamp = lamps[i].get();
        const MeshRenderer* mesh = lamp ? lamp->GetComponent<MeshRenderer>() : nullptr;
        lit_[size_t(i)] = mesh && mesh->sharedMaterial() ? mesh->sharedMaterial()->color : Color::White();
    }
}

void TrafficLight::Show(SignalState state) {
    RememberColours();
    state_ = state;
    shown_ = true;
    const ObjectRef lamps[3] = {red, amber, green};
    for (int i = 0; i < 3; ++i) {
        GameObject* lamp = lamps[i].get();
        MeshRenderer* mesh = lamp ? lamp->GetComponent<MeshRenderer>() : nullptr;
        if (!mesh) continue;
        // Its own copy: the city's lamps share one material per colour.
        Material& m = mesh->material();
        const Color lit = lit_[size_t(i)];
        if (i == LampIndex(state)) {
            m.color = lit;
            m.EnableKeyword("_EMISSION");
        } else {
            m.color = {lit.r * kDimLamp, lit.g * kDimLamp, lit.b * kDimLamp, lit.a};
            m.DisableKeyword("_EMISSION");
        }
    }
}

}  // namespace kr
