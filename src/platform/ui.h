#pragma once
// User-interface widgets as scene components. Drawing them is the renderer's business; here they hold
// their state and run their bindings, so headless runs and tests press, toggle and slide them as a
// player would.
#include <string>
#include <vector>

#include "platform/engine.h"

namespace kr {

// An operation bound to a widget in the scene: a component type on an object and an operation of it.
// Fixed arguments are passed as given; with none, a toggle passes its state and a slider its value.
struct Binding {
    ObjectRef target;
    std::string component;
    std::string method;
    std::vector<Value> args;
    bool passArgument = false;  // the widget's own value is passed as the one argument
    void Invoke(Engine& engine, const Value* widgetValue) const;
};

// The root of a user-interface layout. Switching the component off hides everything under it.
class Canvas : public Component {
    KR_COMPONENT(Canvas)
public:
    int sortingOrder = 0;
};

// Fades everything under it together.
class CanvasGroup : public Component {
    KR_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
};

// A coloured rectangle or a procedural sprite by name.
class Image : public Component {
    KR_COMPONENT(Image)
public:
    Color color = Color::White();
    std::string sprite;
};

class Text : public Component {
    KR_COMPONENT(Text)
public:
    std::string text;
    Color color = Color::White();
    int fontSize = 32;
};

class Button : public Component {
    KR_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<Binding> onClick;
    // Adds a binding to an operation of `component` on `target`.
    Button& Bind(GameObject& target, std::string component, std::string method, std::vector<Value> args = {});
    // A player's tap: runs the bindings when the button is active in the hierarchy and interactable.
    // Returns whether it acted.
    bool Press();
};

class Toggle : public Component {
    KR_COMPONENT(Toggle)
public:
    bool isOn = false;
    bool interactable = true;
    std::vector<Binding> onValueChanged;
    Toggle& Bind(GameObject& target, std::string component, std::string method);
    // Sets the state; the bindings run only when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn = on; }
};

class Slider : public Component {
    KR_COMPONENT(Slider)
public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    std::vector<Binding> onValueChanged;
    Slider& Bind(GameObject& target, std::string component, std::string method);
    // Clamps to the range; the bindings run only when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
};

}  // namespace kr
