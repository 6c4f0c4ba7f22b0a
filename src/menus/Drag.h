#pragma once
// Drags its object with the pointer, through the main camera at depth 0, and tells subscribers when a
// drag goes down, moves and comes up. Needs a PointerCollider (or a widget) on its object to get touches.
#include <functional>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

// A multicast notice without arguments: raising it with no subscriber does nothing.
class DragEvent {
public:
    using Handler = std::function<void()>;
    using Token = uint64_t;
    // Returns a token that unsubscribes this handler.
    Token Subscribe(Handler handler);
    void Unsubscribe(Token token);
    void Raise() const;

private:
    std::vector<std::pair<Token, Handler>> handlers_;
    Token next_ = 1;
};

class Drag : public Component, public PointerHandler {
    KR_COMPONENT(Drag)
public:
    Vec3 offset;  // object position minus the pointer's point in the world
    DragEvent ActionDownEvent;
    DragEvent ActionMoveEvent;
    DragEvent ActionUpEvent;

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

private:
    // The pointer's point in the world at depth 0 of the main camera; the object's own position with no
    // camera, so a drag without one leaves the object where it is.
    Vec3 PointerInWorld(Vec2 screen) const;
};

}  // namespace kr
