// Touches: which widget or world object lies under a screen point, and what a press, drag and release
// do to it.
#include <algorithm>
#include <limits>

#include "platform/render.h"
#include "platform/ui.h"

namespace kr {

KR_REGISTER(PointerCollider)
KR_REGISTER(KeyShortcut)

namespace {

bool IsRaycastTarget(const GameObject& o) {
    if (const Image* image = o.GetComponent<Image>(); image && image->enabled() && image->raycastTarget)
        return true;
    if (const Text* text = o.GetComponent<Text>(); text && text->enabled() && text->raycastTarget)
        return true;
    return false;
}

// Appends the targets under `screen` in draw order: a parent before its children, earlier siblings first.
void CollectHits(const GameObject& o, bool isRoot, Vec2 screen, std::vector<GameObject*>& hits) {
    if (!o.activeInHierarchy()) return;
    // A canvas inside another one is drawn (and hit) in its own sorting order, not as part of this walk.
    if (!isRoot && o.GetComponent<Canvas>()) return;
    if (const CanvasGroup* g = o.GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return;
    if (const RectTransform* rt = o.GetComponent<RectTransform>();
        rt && IsRaycastTarget(o) && rt->ScreenRect().Contains(screen))
        hits.push_back(const_cast<GameObject*>(&o));
    for (const GameObject* child : o.children()) CollectHits(*child, false, screen, hits);
}

// Every canvas from this one up must be switched on for its widgets to show.
bool CanvasChainEnabled(const Canvas& canvas) {
    for (const GameObject* o = &canvas.gameObject(); o; o = o->parent())
        if (const Canvas* c = o->GetComponent<Canvas>(); c && !c->enabled()) return false;
    return canvas.gameObject().activeInHierarchy();
}

// The object that answers a touch on `hit`: the nearest one, from `hit` up, with a widget or a pointer
// handler on it.
GameObject* Receiver(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        if (o->GetComponent<Button>() || o->GetComponent<Toggle>() || o->GetComponent<Slider>()) return o;
        for (const auto& c : o->components())
            if (dynamic_cast<PointerHandler*>(c.get())) return o;
    }
    return nullptr;
}

}  // namespace

std::vector<GameObject*> UiRaycastAll(const Engine& engine, Vec2 screen) {
    std::vector<GameObject*> hits;
    for (const Canvas* canvas : Canvas::All(engine))
        if (CanvasChainEnabled(*canvas)) CollectHits(canvas->gameObject(), true, screen, hits);
    std::reverse(hits.begin(), hits.end());  // the last drawn is on top
    return hits;
}

GameObject* UiRaycast(const Engine& engine, Vec2 screen) {
    auto hits = UiRaycastAll(engine, screen);
    return hits.empty() ? nullptr : hits.front();
}

bool DrawnOnScreen(const GameObject& widget) {
    if (!widget.activeInHierarchy()) return false;
    bool underCanvas = false;
    for (const GameObject* o = &widget; o; o = o->parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>()) {
            if (!c->enabled()) return false;
            underCanvas = true;
        }
        if (const CanvasGroup* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && g->alpha <= 0)
            return false;
    }
    return underCanvas;
}

bool ReachableByPointer(const Engine& engine, const GameObject& widget) {
    const RectTransform* rt = widget.GetComponent<RectTransform>();
    if (!rt || !widget.activeInHierarchy()) return false;
    GameObject* hit = UiRaycast(engine, rt->ScreenRect().center());
    return hit && Receiver(hit) == &widget;
}

void KeyShortcut::Describe(TypeBuilder<KeyShortcut>& t) {
    RegisterEnum<DeviceKey>("DeviceKey", {{"Back", 0}, {"Pause", 1}});
    t.Field("key", &KeyShortcut::key);
}

namespace {

// The button `key` would press now: the last made of those a player could tap.
Button* ShortcutButton(const Engine& engine, DeviceKey key) {
    Button* found = nullptr;
    for (KeyShortcut* shortcut : engine.FindComponents<KeyShortcut>()) {
        if (shortcut->key != key || !shortcut->isActiveAndEnabled()) continue;
        Button* button = shortcut->gameObject().GetComponent<Button>();
        if (button && button->IsInteractable() && ReachableByPointer(engine, button->gameObject()))
            found = button;
    }
    return found;
}

}  // namespace

void KeyShortcuts::OnInput(Engine& engine) {
    if (engine.appPaused()) return;
    for (DeviceKey key : {DeviceKey::Back, DeviceKey::Pause}) {
        if (!engine.device().KeyDown(key)) continue;
        Button* button = ShortcutButton(engine, key);
        if (!button) continue;
        // Spent first: the press may load a scene, and the key's other readers must not see it.
        engine.device().SpendKey(key);
        button->Press();
    }
}

void PointerCollider::Describe(TypeBuilder<PointerCollider>& t) {
    t.Field("center", &PointerCollider::center).Field("size", &PointerCollider::size);
}

bool PointerCollider::HitTest(Vec2 screen, float* depth) const {
    const Camera* camera = Camera::Main(engine());
    if (!camera) return false;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 sign{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
        const Vec3 p = camera->WorldToScreenPoint(transform().TransformPoint(center + Scale(size, sign)));
        if (p.z <= 0) return false;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    if (depth) *depth = camera->WorldToScreenPoint(transform().TransformPoint(center)).z;
    return screen.x >= minX && screen.x <= maxX && screen.y >= minY && screen.y <= maxY;
}

GameObject* PointerTarget(const Engine& engine, Vec2 screen) {
    if (GameObject* hit = UiRaycast(engine, screen)) return Receiver(hit);
    GameObject* nearest = nullptr;
    float nearestDepth = std::numeric_limits<float>::max();
    for (PointerCollider* c : engine.FindComponents<PointerCollider>()) {
        float depth = 0;
        if (c->isActiveAndEnabled() && c->HitTest(screen, &depth) && depth < nearestDepth) {
            nearest = &c->gameObject();
            nearestDepth = depth;
        }
    }
    return Receiver(nearest);
}

void PointerInput::Deliver(GameObject* object, void (PointerHandler::*notice)(const PointerEventData&),
                           const PointerEventData& data) const {
    if (!object) return;
    // Gathered first: a handler may add components to its object.
    std::vector<Component*> receivers;
    for (const auto& c : object->components())
        if (dynamic_cast<PointerHandler*>(c.get())) receivers.push_back(c.get());
    const ObjectRef alive = object;
    for (Component* c : receivers) {
        if (!alive || !c->isActiveAndEnabled()) continue;
        (dynamic_cast<PointerHandler*>(c)->*notice)(data);
    }
}

void PointerInput::SetPressed(bool pressed) const {
    if (GameObject* o = target_.get())
        if (Button* b = o->GetComponent<Button>()) b->pressed = pressed && b->IsInteractable();
}

void PointerInput::Down(Vec2 screen) {
    if (held_) Up(last_);  // a second finger is not tracked: the first touch ends where it was
    held_ = true;
    last_ = screen;
    target_ = Target(screen);
    GameObject* target = target_.get();
    if (!target) return;
    SetPressed(true);
    if (Slider* s = target->GetComponent<Slider>(); s && s->IsInteractable())
        s->SetValue(s->ValueAtScreenX(screen.x));
    Deliver(target, &PointerHandler::OnPointerDown, {screen, {0, 0}});
}

void PointerInput::Move(Vec2 screen) {
    if (!held_) return;
    const PointerEventData data{screen, screen - last_};
    last_ = screen;
    GameObject* target = target_.get();
    if (!target) return;
    if (Slider* s = target->GetComponent<Slider>(); s && s->IsInteractable())
        s->SetValue(s->ValueAtScreenX(screen.x));
    Deliver(target, &PointerHandler::OnDrag, data);
}

void PointerInput::Up(Vec2 screen) {
    if (!held_) return;
    held_ = false;
    const PointerEventData data{screen, screen - last_};
    last_ = screen;
    GameObject* target = target_.get();
    SetPressed(false);
    target_ = ObjectRef();
    if (!target) return;
    const ObjectRef alive = target;
    Deliver(target, &PointerHandler::OnPointerUp, data);
    // A tap counts only when the finger comes up over the widget it went down on.
    if (!alive || Target(screen) != target) return;
    if (Button* b = target->GetComponent<Button>()) b->Press();
    if (Toggle* t = target->GetComponent<Toggle>(); t && t->IsInteractable()) t->SetIsOn(!t->isOn);
}

}  // namespace kr
