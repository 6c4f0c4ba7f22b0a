#pragma once
// User-interface widgets as scene components. Drawing them is the renderer's business; here they hold
// their state and run their bindings, so headless runs and tests press, toggle and slide them as a
// player would.
//
// Layout: a root object carrying a Canvas covers the screen. Every object under it carries a
// RectTransform that places it against its parent's rectangle in reference pixels (a 1280x720 screen,
// scaled by the screen height), origin bottom-left, y up. A RectTransform's anchored position is its
// object's local position (x, y), so position tweens move widgets in reference pixels and a widget's
// local scale scales it about its pivot.
//
// An Image's sprite "rounded_rect" (or none) is a rectangle in its colour, rounded by its corner radius
// (panels, buttons, tiles); "dim" is the shade behind a modal panel; any other name is one of the
// renderer's procedural shapes ("padlock", "gear", "star", "shield", "exit", "back", "arrow_left", ...),
// tinted by the colour.
#include <string>
#include <vector>

#include "platform/device.h"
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

// An axis-aligned rectangle: x, y its bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    friend bool operator==(Rect a, Rect b) = default;
};

// The root of a user-interface layout. Switching the component off hides everything under it. Canvases
// with a higher sorting order are drawn over (and take touches before) those with a lower one.
class Canvas : public Component {
    KR_COMPONENT(Canvas)
public:
    int sortingOrder = 0;
    float referenceHeight = 720;  // the layout's height in reference pixels; the width follows the screen
    // The narrowest the layout is laid out: 4:3 (960 x 720). A narrower screen scales by its width.
    static constexpr float kNarrowestAspect = 4.0f / 3.0f;
    // Screen pixels per reference pixel.
    float scaleFactor() const;
    // Every canvas of this engine in draw order: by sorting order, then by creation.
    static std::vector<Canvas*> All(const Engine& engine);
};

// Places a widget inside its parent's rectangle. Anchors are fractions of the parent rectangle (min and
// max equal: a fixed size at a point; apart: the widget stretches with the parent); the pivot is the
// fraction of the widget that sits at the anchored position.
class RectTransform : public Component {
    KR_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};  // the size beyond the anchors' span, in reference pixels

    // The pivot's offset from the anchors' reference point, in reference pixels (the local position).
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    void SetAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    // Anchors at the parent's corners with no size of its own: the widget fills its parent.
    void Stretch();
    // The widget's size in reference pixels, before scaling.
    Vec2 size() const;
    // Where the widget is on the screen, in screen pixels from the bottom-left. An object under no canvas
    // has no place on the screen: an empty rectangle.
    Rect ScreenRect() const;
};

// Fades everything under it together; switching `interactable` off makes every widget under it ignore
// the player, and `blocksRaycasts` off lets touches fall through it.
class CanvasGroup : public Component {
    KR_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // False when a group on the object or above it is not interactable.
    static bool AllowsInteraction(const GameObject& object);
};

// A coloured rectangle or a procedural sprite by name. `raycastTarget`: it takes touches, so a panel
// stops them from reaching the widgets under it.
class Image : public Component {
    KR_COMPONENT(Image)
public:
    Color color = Color::White();
    std::string sprite;
    float cornerRadius = 0;  // reference pixels; rounded panels and buttons
    bool raycastTarget = true;
};

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

class Text : public Component {
    KR_COMPONENT(Text)
public:
    std::string text;
    Color color = Color::White();
    int fontSize = 32;  // reference pixels
    bool bold = true;
    TextAlign alignment = TextAlign::Center;
    bool raycastTarget = false;
};

class Button : public Component {
    KR_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<Binding> onClick;
    // Adds a binding to an operation of `component` on `target`.
    Button& Bind(GameObject& target, std::string component, std::string method, std::vector<Value> args = {});
    // A player's tap: runs the bindings when the button is active in the hierarchy, interactable and
    // under no group that takes interaction away. Returns whether it acted.
    bool Press();
    // What Press asks before it acts.
    bool IsInteractable() const;
    // Held down by a pointer right now (the renderer draws the pressed state).
    bool pressed = false;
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
    // Active, enabled, interactable and under no group that takes interaction away.
    bool IsInteractable() const;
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
    // Active, enabled, interactable and under no group that takes interaction away.
    bool IsInteractable() const;
    // The value a touch at screen x stands for: the slider's rectangle spans the range left to right.
    float ValueAtScreenX(float x) const;
};

// What a pointer event tells its receiver. Positions are screen pixels from the bottom-left.
struct PointerEventData {
    Vec2 position;
    Vec2 delta;  // movement since the last event of this touch
};

// Mixed into a component that wants touches on its object: on a widget (by the UI raycast) or on a
// PointerCollider (in the world). Down goes to the object under the pointer; drag and up go to the
// object that took the down, wherever the pointer is by then.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
};

// A box in the world that takes touches, as a collider does: its eight corners are projected through the
// main camera and a touch inside their screen rectangle hits it. Centre and size in the object's own
// units, scaled by its world scale.
class PointerCollider : public Component {
    KR_COMPONENT(PointerCollider)
public:
    Vec3 center;
    Vec3 size{1, 1, 1};
    // True when `screen` falls on the box as the main camera sees it; false with no main camera or
    // when the box is not wholly in front of it. `depth` gets the distance of the box's centre.
    bool HitTest(Vec2 screen, float* depth = nullptr) const;
};

// The UI raycaster: every raycast target under a screen point, topmost first. A target is an active
// object under an enabled canvas with an Image or Text whose raycastTarget is set; a group that does not
// block raycasts lets touches through everything under it.
std::vector<GameObject*> UiRaycastAll(const Engine& engine, Vec2 screen);
// The topmost target, or null.
GameObject* UiRaycast(const Engine& engine, Vec2 screen);

// The widget or world object a touch at `screen` lands on, as PointerInput finds it: the UI first, then
// the world's colliders; null when nothing there takes touches.
GameObject* PointerTarget(const Engine& engine, Vec2 screen);
// Whether the widget is drawn: active, under canvases that are all switched on, and not faded out by a
// group.
bool DrawnOnScreen(const GameObject& widget);

// The system cursor: hidden while a drag holds it, shown again when it ends.
struct Cursor {
    static inline bool visible = true;
};

// Turns pointer input (mouse or touch) into widget actions and pointer events: a button acts when the
// pointer goes up over the button it went down on, a toggle flips, a slider follows the drag. The window
// loop feeds it; tests call it directly.
class PointerInput {
public:
    explicit PointerInput(Engine& engine) : engine_(engine) {}
    void Down(Vec2 screen);
    void Move(Vec2 screen);
    void Up(Vec2 screen);
    bool held() const { return held_; }

private:
    GameObject* Target(Vec2 screen) const { return PointerTarget(engine_, screen); }
    void Deliver(GameObject* object, void (PointerHandler::*notice)(const PointerEventData&),
                 const PointerEventData& data) const;
    void SetPressed(bool pressed) const;

    Engine& engine_;
    ObjectRef target_;  // the object that took the down
    Vec2 last_;
    bool held_ = false;
};

// True when a player's tap on the middle of `widget` would reach it now: nothing drawn over that point
// takes the tap first (a modal panel's shade, a loading screen).
bool ReachableByPointer(const Engine& engine, const GameObject& widget);

// A device key as a second way to tap the Button on this object: the key presses it only when a player
// could tap it at that moment (active, interactable, reachable by a pointer). A key whose press such a
// button took is read by nothing else.
class KeyShortcut : public Component {
    KR_COMPONENT(KeyShortcut)
public:
    DeviceKey key = DeviceKey::Back;
};

// Routes the keys of a frame to their KeyShortcut buttons, in the input phase, after the device has read
// the keys and before any component's every-frame call. Nothing is routed while the app is paused.
class KeyShortcuts : public EngineSystem {
public:
    void OnInput(Engine& engine) override;
};

}  // namespace kr
