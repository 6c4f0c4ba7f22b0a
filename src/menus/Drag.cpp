/*
 * Drags an object while keeping the pointer's grip on it: pressing stores the offset, and each
 * move adds it to the pointer's new point. Subscribers are told after the position is set, so they
 * read the new one.
 */
#include "menus/Drag.h"

#include "platform/render.h"

namespace kr {

KR_REGISTER(Drag)

void Drag::Describe(TypeBuilder<Drag>& t) { t.Field("offset", &Drag::offset); }

DragEvent::Token DragEvent::Subscribe(Handler handler) {
    handlers_.emplace_back(next_, std::move(handler));
    // Returns the number just stored with the handler; the counter only rises, so an old token
    // does not remove a later handler.
    return next_++;
}

void DragEvent::Unsubscribe(Token token) {
    std::erase_if(handlers_, [token](const auto& h) { return h.first == token; });
}

void DragEvent::Raise() const {
    // A copy: a handler may subscribe or unsubscribe while the notice goes round.
    const auto handlers = handlers_;
    for (const auto& h : handlers) h.second();
}

void Drag::OnPointerDown(const PointerEventData& e) {
    // An object at x 5 gripped at x 3 keeps an offset of 2, so it does not jump to the pointer.
    offset = transform().position() - PointerInWorld(e.position);
    ActionDownEvent.Raise();
}

void Drag::OnDrag(const PointerEventData& e) {
    const Vec3 p = PointerInWorld(e.position);
    transform().SetPosition({p.x + offset.x, p.y + offset.y, 0});
    ActionMoveEvent.Raise();
}

void Drag::OnPointerUp(const PointerEventData&) {
    Cursor::visible = true;
    ActionUpEvent.Raise();
}

Vec3 Drag::PointerInWorld(Vec2 screen) const {
    const Camera* camera = Camera::Main(engine());
    if (!camera) return transform().position();
    return camera->ScreenToWorldPoint({screen.x, screen.y, 0});
}

}  // namespace kr
