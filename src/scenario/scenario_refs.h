#pragma once
// What a scenario line names in the running game: a field of a live component or a static type
// (`TYPE.FIELD`, `TYPE.FIELD[INDEX]`), an object by name, or by a field that holds it, and the widget on it.
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/registry.h"
#include "scenario/scenario_script.h"

namespace kr {

struct FieldPath {
    std::string text;  // as written
    std::string type;
    std::string field;
    std::optional<size_t> index;
};

// TYPE.FIELD or TYPE.FIELD[INDEX] where TYPE and FIELD are identifiers; nullopt for any other shape.
std::optional<FieldPath> ParseFieldPath(const std::string& text);

// The registered type a name stands for and the object its fields and operations work on: the first
// live component of the type in creation order, or a static type's instance (null for static-only types).
struct TypeTarget {
    const TypeInfo* type = nullptr;
    void* self = nullptr;
};

class SceneQuery {
public:
    explicit SceneQuery(Engine& engine) : engine_(engine) {}

    // Throws ScriptError for an unknown type, or a component type with no live component.
    TypeTarget Target(const std::string& typeName) const;
    // The field's value (an element's, when indexed). Throws ScriptError for an unknown type or field, no
    // live component, an index on a value that is not a list, or an index past its end.
    Value ReadField(const FieldPath& path) const;

    // The object REF names: an active object by name, or the object a field holds. Null when a name finds
    // no active object or the field holds no live object. Throws ScriptError when a field path is wrong.
    GameObject* FindObject(const std::string& ref) const;
    // As FindObject; a REF that finds nothing is a ScriptError ("no such object").
    GameObject& Object(const std::string& ref) const;

    // The widget on REF's object; a ScriptError when the object has none.
    template <class W>
    W& Widget(const std::string& ref) const {
        GameObject& object = Object(ref);
        if (W* w = object.GetComponent<W>()) return *w;
        throw NoWidget(ref, object, W::kTypeName);
    }

private:
    static ScriptError NoWidget(const std::string& ref, const GameObject& object, const char* widget);
    Engine& engine_;
};

}  // namespace kr
