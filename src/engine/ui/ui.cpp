/*
 * Describes the widgets' fields and methods by name, decides whether a player may operate a
 * widget, and turns changes into calls on bound components. For a touch, PointerInput works out
 * the new state or value and calls Press, SetIsOn or SetValue; the two setters update the widget
 * before walking a copy of its bindings. Press applies the interactable check itself, but the
 * setters do not, so a caller acting for the player must check first.
 */
#include "platform/ui.h"

#include <algorithm>

#include "platform/log.h"

namespace kr {

KR_REGISTER(Image)
KR_REGISTER(Text)
KR_REGISTER(Button)
KR_REGISTER(Toggle)
KR_REGISTER(Slider)

void Image::Describe(TypeBuilder<Image>& t) {
    t.Field("color", &Image::color)
        .Field("sprite", &Image::sprite)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("raycastTarget", &Image::raycastTarget);
}
void Text::Describe(TypeBuilder<Text>& t) {
    RegisterEnum<TextAlign>("TextAlign", {{"Left", 0}, {"Center", 1}, {"Right", 2}});
    t.Field("text", &Text::text)
        .Field("color", &Text::color)
        .Field("fontSize", &Text::fontSize)
        .Field("bold", &Text::bold)
        .Field("alignment", &Text::alignment)
        .Field("raycastTarget", &Text::raycastTarget);
}
void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable)
        .Field("pressed", &Button::pressed)
        .Method("Press", &Button::Press);
}
void Toggle::Describe(TypeBuilder<Toggle>& t) {
    t.Field("isOn", &Toggle::isOn)
        .Field("interactable", &Toggle::interactable)
        .Method("SetIsOn", &Toggle::SetIsOn);
}
void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Field("value", &Slider::value)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("interactable", &Slider::interactable)
        .Method("SetValue", &Slider::SetValue);
}

void Binding::Invoke(Engine& engine, const Value* widgetValue) const {
    GameObject* o = target.get();
    if (!o) {
        engine.log().Error("Binding " + component + "." + method + ": its object is gone");
        return;
    }
    Component* c = o->GetComponentByType(component);
    if (!c) {
        engine.log().Error("Binding " + component + "." + method + ": " + o->name() + " has no " + component);
        return;
    }
    std::string error;
    // Toggles and sliders are bound with passArgument true and empty args, so the method gets the
    // new value as its single argument; buttons are bound with false and send the args given to
    // Bind.
    const std::vector<Value> passed = passArgument && widgetValue ? std::vector<Value>{*widgetValue} : args;
    if (!Engine::CallMethod(*c, method, passed, &error)) engine.log().Error("Binding: " + error);
}

Button& Button::Bind(GameObject& target, std::string component, std::string method, std::vector<Value> args) {
    onClick.push_back({&target, std::move(component), std::move(method), std::move(args), false});
    return *this;
}

bool Button::IsInteractable() const {
    return isActiveAndEnabled() && interactable && CanvasGroup::AllowsInteraction(gameObject());
}

bool Button::Press() {
    // PointerInput::Up calls Press without checking, so this test is what keeps a tap on a
    // disabled button from running its bindings.
    if (!IsInteractable()) return false;
    // Copy: a bound operation may rebuild this button's bindings or destroy its object.
    const auto bindings = onClick;
    for (const auto& b : bindings) b.Invoke(engine(), nullptr);
    return true;
}

Toggle& Toggle::Bind(GameObject& target, std::string component, std::string method) {
    onValueChanged.push_back({&target, std::move(component), std::move(method), {}, true});
    return *this;
}

bool Toggle::IsInteractable() const {
    return isActiveAndEnabled() && interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    const Value v = Value::Bool(on);
    // Copied because a binding may call Bind on this toggle and reallocate the list being walked;
    // a binding added that way first runs at the next change.
    const auto bindings = onValueChanged;
    for (const auto& b : bindings) b.Invoke(engine(), &v);
}

Slider& Slider::Bind(GameObject& target, std::string component, std::string method) {
    onValueChanged.push_back({&target, std::move(component), std::move(method), {}, true});
    return *this;
}

bool Slider::IsInteractable() const {
    return isActiveAndEnabled() && interactable && CanvasGroup::AllowsInteraction(gameObject());
}

// With a rect at x = 100, 200 wide, and a range of 0 to 10, a touch at 150 is 0.25 of the way
// along and gives 2.5. Touches beyond either end give that end's value.
float Slider::ValueAtScreenX(float x) const {
    const RectTransform* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) return value;
    const Rect r = rect->ScreenRect();
    // Avoids dividing by zero; the current value comes back, and if it is within range the
    // SetValue that follows changes nothing.
    if (r.width <= 0) return value;
    return Lerp(minValue, maxValue, Clamp01((x - r.x) / r.width));
}

void Slider::SetValueWithoutNotify(float v) { value = std::clamp(v, minValue, maxValue); }

void Slider::SetValue(float v) {
    // A value that is not a number would pass the clamp unchanged and poison every binding.
    if (v != v) return;
    float clamped = std::clamp(v, minValue, maxValue);
    // A drag past the slider's end clamps to the same value on each move and stops here, without
    // running the bindings again.
    if (clamped == value) return;
    value = clamped;
    const Value arg = Value::Float(value);
    const auto bindings = onValueChanged;
    for (const auto& b : bindings) b.Invoke(engine(), &arg);
}

}  // namespace kr
