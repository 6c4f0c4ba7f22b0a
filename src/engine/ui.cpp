/*
 * Registers the UI components with their named fields and methods, and carries a widget's press or
 * change to whatever is bound to it. A new value is stored first, then a copy of the binding list
 * is walked in the order the bindings were added. Each binding finds its component by name and
 * calls a method on it through Engine::CallMethod, before the widget's own method returns.
 */
#include "platform/ui.h"

#include <algorithm>

#include "platform/log.h"

namespace kr {

KR_REGISTER(Canvas)
KR_REGISTER(CanvasGroup)
KR_REGISTER(Image)
KR_REGISTER(Text)
KR_REGISTER(Button)
KR_REGISTER(Toggle)
KR_REGISTER(Slider)

void Canvas::Describe(TypeBuilder<Canvas>& t) { t.Field("sortingOrder", &Canvas::sortingOrder); }
void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) { t.Field("alpha", &CanvasGroup::alpha); }
void Image::Describe(TypeBuilder<Image>& t) { t.Field("color", &Image::color).Field("sprite", &Image::sprite); }
void Text::Describe(TypeBuilder<Text>& t) { t.Field("text", &Text::text).Field("fontSize", &Text::fontSize); }
void Button::Describe(TypeBuilder<Button>& t) { t.Field("interactable", &Button::interactable).Method("Press", &Button::Press); }
void Toggle::Describe(TypeBuilder<Toggle>& t) {
    t.Field("isOn", &Toggle::isOn).Field("interactable", &Toggle::interactable).Method("SetIsOn", &Toggle::SetIsOn);
}
void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Field("value", &Slider::value)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("interactable", &Slider::interactable)
        .Method("SetValue", &Slider::SetValue);
}

// The object and component are looked up at call time, so a binding can outlive its target. A
// failed lookup or call is logged, not reported to the caller, which goes on to its next binding.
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
    // A toggle or slider binding passes the widget's new value in place of args; a button passes
    // null here, so its stored args are used.
    const std::vector<Value> passed = passArgument && widgetValue ? std::vector<Value>{*widgetValue} : args;
    if (!Engine::CallMethod(*c, method, passed, &error)) engine.log().Error("Binding: " + error);
}

Button& Button::Bind(GameObject& target, std::string component, std::string method, std::vector<Value> args) {
    onClick.push_back({&target, std::move(component), std::move(method), std::move(args), false});
    return *this;
}

bool Button::Press() {
    if (!isActiveAndEnabled() || !interactable) return false;
    // Copy: a bound operation may rebuild this button's bindings or destroy its object.
    const auto bindings = onClick;
    for (const auto& b : bindings) b.Invoke(engine(), nullptr);
    return true;
}

Toggle& Toggle::Bind(GameObject& target, std::string component, std::string method) {
    onValueChanged.push_back({&target, std::move(component), std::move(method), {}, true});
    return *this;
}

void Toggle::SetIsOn(bool on) {
    // Setting the current state again runs no bindings, so a binding that sets the same state back
    // ends here instead of recursing.
    if (on == isOn) return;
    isOn = on;
    const Value v = Value::Bool(on);
    const auto bindings = onValueChanged;
    for (const auto& b : bindings) b.Invoke(engine(), &v);
}

Slider& Slider::Bind(GameObject& target, std::string component, std::string method) {
    onValueChanged.push_back({&target, std::move(component), std::move(method), {}, true});
    return *this;
}

// Runs no bindings. std::clamp requires minValue to be no greater than maxValue.
void Slider::SetValueWithoutNotify(float v) { value = std::clamp(v, minValue, maxValue); }

void Slider::SetValue(float v) {
    float clamped = std::clamp(v, minValue, maxValue);
    // Compared after clamping: with a range of 0 to 1 and value at 1, SetValue(1.5) clamps to 1
    // and runs no bindings.
    if (clamped == value) return;
    value = clamped;
    const Value arg = Value::Float(value);
    const auto bindings = onValueChanged;
    for (const auto& b : bindings) b.Invoke(engine(), &arg);
}

}  // namespace kr
