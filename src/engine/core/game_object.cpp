/*
 * Keeps the object tree and the active state that flows down it. SetActive and SetParent both end
 * in RefreshActive, which passes changes to components through the engine and then goes on to the
 * children. Attach hands a new component to the engine, which may run its creation before
 * returning, so loops that call component code are written to bear additions.
 */
#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"

namespace kr {

GameObject::GameObject(Engine& engine, ObjectId id, std::string name)
    : engine_(engine), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    activeSelf_ = active;
    // Under an inactive parent this changes activeSelf_ alone, and the object becomes active when
    // the parent does.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Recomputes whether the object is active in the hierarchy and sends the enabled or disabled notices to
// the components whose state changed, parents before children.
void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // The children depend only on this result, so an unchanged object ends the walk for its whole
    // branch.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Walked by index because a notice may attach a component and move the vector's storage.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Components of a scene still being built are left out; CreateAndEnable looks at the
        // active state later.
        if (!c->created_) continue;
        if (now && c->enabled_) engine_.NotifyEnabled(*c, true);
        if (!now) {
            engine_.NotifyEnabled(*c, false);
            // A deactivated object's routines end; they do not resume when it comes back.
            engine_.StopRoutinesOf(*c);
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(now);
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so making an object its own parent is refused too.
    for (GameObject* a = parent; a; a = a->parent_)
        if (a == this) {
            engine_.log().Error("SetParent: " + name_ + " cannot become a child of its own descendant");
            return;
        }
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    transform_.Touch();
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (GameObject* child : children_) {
        if (child->name_ == name) return child;
        // Depth first: a match deep below the first child wins over a second child of that name.
        if (GameObject* deeper = child->FindChild(name)) return deeper;
    }
    return nullptr;
}

Component* GameObject::GetComponentByType(const std::string& typeName) const {
    for (auto& c : components_)
        if (c->type().name == typeName) return c.get();
    return nullptr;
}

bool GameObject::SendMessage(const std::string& method, const std::vector<Value>& args) {
    bool received = false;
    // Collect first: an operation may add components to this object.
    std::vector<Component*> receivers;
    for (auto& c : components_)
        if (c->type().FindMethod(method, args.size())) receivers.push_back(c.get());
    for (Component* c : receivers) {
        std::string error;
        if (Engine::CallMethod(*c, method, args, &error))
            received = true;
        else
            engine_.log().Error("SendMessage " + method + " on " + name_ + ": " + error);
    }
    // Reported only when no component has the operation; a receiver whose call failed was logged
    // above.
    if (!received && receivers.empty())
        engine_.log().Error("SendMessage " + method + " has no receiver on " + name_);
    return received;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Set before Register, which may run OnCreate at once and reads the object's state.
    c.object_ = this;
    components_.push_back(std::move(component));
    found_.clear();
    engine_.Register(c);
}

ObjectRef::ObjectRef(GameObject* object)
    : engine_(object ? &object->engine() : nullptr), id_(object ? object->id() : ObjectId{}) {}

}  // namespace kr
