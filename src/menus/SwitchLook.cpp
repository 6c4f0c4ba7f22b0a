#include "menus/SwitchLook.h"

#include <algorithm>

namespace kr {

KR_REGISTER(SwitchLook)

void SwitchLook::Describe(TypeBuilder<SwitchLook>& t) {
    t.Field("track", &SwitchLook::track).Field("knob", &SwitchLook::knob).Field("state", &SwitchLook::state);
}

// The first frame shows the stored state at once; later changes slide the knob.
void SwitchLook::OnStart() { Show(2 * kKnobTravel); }

// Real time: the settings panel also opens while the game's time stands still.
void SwitchLook::OnUpdate() { Show(kKnobSpeed * static_cast<float>(engine().time().realDeltaTime)); }

void SwitchLook::Show(float maxStep) {
    const Toggle* toggle = gameObject().GetComponent<Toggle>();
    if (!toggle) return;
    const bool on = toggle->isOn;
    if (GameObject* t = track.get())
        if (Image* image = t->GetComponent<Image>()) image->color = on ? kOnColour : kOffColour;
    if (GameObject* k = knob.get())
        if (RectTransform* rt = k->GetComponent<RectTransform>()) {
            const Vec2 at = rt->anchoredPosition();
            const float target = on ? kKnobTravel : -kKnobTravel;
            rt->SetAnchoredPosition({at.x + std::clamp(target - at.x, -maxStep, maxStep), at.y});
        }
    if (Text* text = state.get()) {
        text->text = on ? "ON" : "OFF";
        if (RectTransform* rt = text->gameObject().GetComponent<RectTransform>())
            rt->SetAnchoredPosition({on ? -kLabelOffset : kLabelOffset, rt->anchoredPosition().y});
    }
}

}  // namespace kr
